#pragma once

#include <cstdint>
#include <optional>
#include <variant>
#include <vector>

#include <juce_core/juce_core.h>

/** The schema of a content-library database: thirteen table descriptions for
    favourites, tags, and presets, samples and wavetables with their packs and
    pack authors. Nothing opens a database with them; they complete the shared
    constants.

    Threads: built during static initialisation in table order, read-only
    afterwards. */
namespace TVKContentDatabase
{
// Row records: one layout per table shape, fields in record order (which is
// not always the column order).
struct FavoriteRow
{
    juce::String taggableUuid;
    juce::String taggableType;
    bool needsSync = true;
};

struct TagRow
{
    juce::String uuid;
    juce::String name;
    juce::String type;
};

struct TaggingRow
{
    juce::String tagUuid;
    juce::String taggableUuid;
    juce::String taggableType;
};

struct AuthorRow
{
    juce::String uuid;
    juce::String taggableType;
    juce::String name;
    juce::String primaryImageEtag;
};

struct PackRow
{
    juce::String uuid;
    juce::String authorId;
    juce::String taggableType;
    juce::String name;
    juce::String tagline;
    juce::String description;
    bool factory = false;
    bool defaultContent = false;
    juce::String primaryImageEtag;
    bool recentlyPublished = false;
    bool recentlyUpdated = false;
    bool credited = false;
    std::int32_t contentCount = -1;
    juce::String cvalHsh;
};

struct ContentItemRow
{
    juce::String uuid;
    juce::String packId;
    juce::String taggableType;
    juce::String name;
    juce::String displayName;
    float keyRoot = 0.0f;
    float keyMode = 0.0f;
    double bpm = 0.0;
    std::vector<float> thumbnailLevels;
    bool factory = false;
    bool downloaded = false;
    juce::String path;
    juce::String primaryAssetEtag;
    juce::String previewAssetEtag;
    bool recentlyPublished = false;
    bool credited = false;
    juce::String cvalHsh;
};

struct WavetableRow
{
    juce::String uuid;
    juce::String packId;
    juce::String taggableType;
    juce::String name;
    juce::String displayName;
    bool factory = false;
    bool downloaded = false;
    juce::String path;
    std::vector<float> thumbnailLevels;
    juce::String primaryAssetEtag;
    juce::String previewAssetEtag;
    bool recentlyPublished = false;
    bool credited = false;
    juce::String cvalHsh;
};

struct PresetContentRow
{
    juce::String presetUuid;
    juce::String presetType;
    juce::String contentUuid;
    juce::String contentType;
};

enum class ColumnKind
{
    text,
    flag,
    int32,
    number32,
    number64,
    list
};

struct PrimaryKey
{
};

struct DefaultValue
{
    juce::var value;
};

/** At most one constraint per column; the primary key's options are unset. */
using Constraint = std::variant<std::monostate, PrimaryKey, DefaultValue>;

/** One column: its name, the row field it stores (the field's type gives the
    column's kind) and its constraint. */
template <typename Row>
struct ColumnSchema
{
    using Field = std::variant<juce::String Row::*, bool Row::*, std::int32_t Row::*, float Row::*, double Row::*,
                               std::vector<float> Row::*>;

    juce::String name;
    Field field;
    Constraint constraint;

    [[nodiscard]] ColumnKind getKind() const noexcept { return static_cast<ColumnKind> (field.index()); }
    [[nodiscard]] bool isPrimaryKey() const noexcept { return std::holds_alternative<PrimaryKey> (constraint); }

    [[nodiscard]] std::optional<juce::var> getDefaultValue() const
    {
        if (const auto* defaultValue = std::get_if<DefaultValue> (&constraint))
            return defaultValue->value;

        return std::nullopt;
    }

    /** Whether the column stores exactly this field of the row. */
    template <typename FieldType>
    [[nodiscard]] bool stores (FieldType Row::*member) const noexcept
    {
        const auto* held = std::get_if<FieldType Row::*> (&field);
        return held != nullptr && *held == member;
    }
};

template <typename Row>
struct TableSchema
{
    juce::String name;
    std::vector<ColumnSchema<Row>> columns;
};

// One builder per table shape; the shapes that serve several tables differ only
// in the table name.
[[nodiscard]] TableSchema<FavoriteRow> makeFavoriteTableSchema (juce::String tableName);
[[nodiscard]] TableSchema<TagRow> makeTagTableSchema (juce::String tableName);
[[nodiscard]] TableSchema<TaggingRow> makeTaggingTableSchema (juce::String tableName);
[[nodiscard]] TableSchema<AuthorRow> makeAuthorTableSchema (juce::String tableName);
[[nodiscard]] TableSchema<PackRow> makePackTableSchema (juce::String tableName);
[[nodiscard]] TableSchema<ContentItemRow> makeContentItemTableSchema (juce::String tableName);
[[nodiscard]] TableSchema<PresetContentRow> makePackContentTableSchema (juce::String tableName);
[[nodiscard]] TableSchema<WavetableRow> makeWavetableTableSchema (juce::String tableName);

// In build order.
inline const TableSchema<FavoriteRow> favoriteTable = makeFavoriteTableSchema ("favorite");
inline const TableSchema<TagRow> tagTable = makeTagTableSchema ("tag");
inline const TableSchema<TaggingRow> taggingTable = makeTaggingTableSchema ("tagging");
inline const TableSchema<AuthorRow> presetPackAuthorTable = makeAuthorTableSchema ("preset_pack_author");
inline const TableSchema<PackRow> presetPackTable = makePackTableSchema ("preset_pack");
inline const TableSchema<ContentItemRow> presetTable = makeContentItemTableSchema ("preset");
inline const TableSchema<PresetContentRow> presetContentTable = makePackContentTableSchema ("preset_content");
inline const TableSchema<AuthorRow> samplePackAuthorTable = makeAuthorTableSchema ("sample_pack_author");
inline const TableSchema<PackRow> samplePackTable = makePackTableSchema ("sample_pack");
inline const TableSchema<ContentItemRow> sampleTable = makeContentItemTableSchema ("sample");
inline const TableSchema<AuthorRow> wavetablePackAuthorTable = makeAuthorTableSchema ("wavetable_pack_author");
inline const TableSchema<PackRow> wavetablePackTable = makePackTableSchema ("wavetable_pack");
inline const TableSchema<WavetableRow> wavetableTable = makeWavetableTableSchema ("wavetable");
} // namespace TVKContentDatabase
