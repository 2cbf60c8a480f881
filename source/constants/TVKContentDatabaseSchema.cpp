/*
 * Builds the descriptions that tie the row structs to database tables. Each make function pairs
 * the given table name with a list of columns, and each column joins a name to a pointer to a
 * member of the row and an optional constraint. The order of a list is the column order, which can
 * differ from the order of the struct's fields. The header's inline tables call these functions
 * during static initialisation.
 */
#include "constants/TVKContentDatabaseSchema.h"

#include <initializer_list>

namespace TVKContentDatabase
{
namespace
{
// Row and FieldType are deduced from the member pointer, and its type picks the alternative held
// in ColumnSchema::Field. getKind casts that index to ColumnKind, so changing a field's type
// changes the column's kind: a bool member is alternative 1, which is flag. With no constraint
// given, the variant holds std::monostate, neither key nor default.
template <typename Row, typename FieldType>
ColumnSchema<Row> column (const char* name, FieldType Row::*field, Constraint constraint = {})
{
    return { name, field, std::move (constraint) };
}

// The tables are built during static initialisation, so nothing here may rely
// on another namespace-scope object of this file having been built.
Constraint primaryKey()
{
    return PrimaryKey {};
}

Constraint byDefault (juce::var value)
{
    return DefaultValue { std::move (value) };
}

Constraint emptyTextByDefault()
{
    // This still sets a default: getDefaultValue returns a var for such a column, not nullopt.
    return byDefault (juce::String());
}

// A compile-time constant, so it has its value before any table is built. It equals the initial
// value of PackRow::contentCount.
constexpr std::int32_t unknownCount = -1;

template <typename Row>
std::vector<ColumnSchema<Row>> joined (std::initializer_list<std::vector<ColumnSchema<Row>>> parts)
{
    std::vector<ColumnSchema<Row>> columns;

    // Parts are appended in the order given, which becomes the column order. Repeated names are
    // not looked for.
    for (const auto& part : parts)
        columns.insert (columns.end(), part.begin(), part.end());

    return columns;
}

// Presets, samples and wavetables describe their items alike; presets and
// samples add a key and tempo between the naming and the stored-file columns.
template <typename Row>
std::vector<ColumnSchema<Row>> itemNamingColumns()
{
    // Needs only that Row has members with these names, so ContentItemRow and WavetableRow share
    // it without a common base.
    return { column ("uuid", &Row::uuid, primaryKey()), column ("taggable_type", &Row::taggableType),
             column ("pack_id", &Row::packId), column ("name", &Row::name),
             column ("display_name", &Row::displayName) };
}

template <typename Row>
std::vector<ColumnSchema<Row>> itemFileColumns()
{
    // The first four columns carry no default; the other five do.
    return { column ("thumbnail_levels", &Row::thumbnailLevels),
             column ("factory", &Row::factory),
             column ("downloaded", &Row::downloaded),
             column ("path", &Row::path),
             column ("primary_asset_etag", &Row::primaryAssetEtag, emptyTextByDefault()),
             column ("preview_asset_etag", &Row::previewAssetEtag, emptyTextByDefault()),
             column ("recently_published", &Row::recentlyPublished, byDefault (false)),
             column ("credited", &Row::credited, byDefault (false)),
             column ("cval_hsh", &Row::cvalHsh, emptyTextByDefault()) };
}
} // namespace

TableSchema<FavoriteRow> makeFavoriteTableSchema (juce::String tableName)
{
    using R = FavoriteRow;
    // No column is a primary key here. The default of needs_sync matches the initial value of
    // FavoriteRow::needsSync.
    return { std::move (tableName),
             { column ("taggable_uuid", &R::taggableUuid), column ("taggable_type", &R::taggableType),
               column ("needs_sync", &R::needsSync, byDefault (true)) } };
}

TableSchema<TagRow> makeTagTableSchema (juce::String tableName)
{
    using R = TagRow;
    return { std::move (tableName),
             { column ("uuid", &R::uuid, primaryKey()), column ("name", &R::name), column ("type", &R::type) } };
}

TableSchema<TaggingRow> makeTaggingTableSchema (juce::String tableName)
{
    using R = TaggingRow;
    // A tagging joins a tag to an item by their uuids; neither is marked as a primary key, so the
    // schema itself does not rule out repeated pairs.
    return { std::move (tableName),
             { column ("tag_uuid", &R::tagUuid), column ("taggable_uuid", &R::taggableUuid),
               column ("taggable_type", &R::taggableType) } };
}

TableSchema<AuthorRow> makeAuthorTableSchema (juce::String tableName)
{
    using R = AuthorRow;
    // The name column comes before taggable_type, while AuthorRow declares those two fields the
    // other way round.
    return { std::move (tableName),
             { column ("uuid", &R::uuid, primaryKey()), column ("name", &R::name),
               column ("taggable_type", &R::taggableType),
               column ("primary_image_etag", &R::primaryImageEtag, emptyTextByDefault()) } };
}

TableSchema<PackRow> makePackTableSchema (juce::String tableName)
{
    using R = PackRow;
    // Here taggable_type follows the three text columns that PackRow declares after it. Binding by
    // member pointer keeps each column on its own field despite the different order.
    return { std::move (tableName),
             { column ("uuid", &R::uuid, primaryKey()), column ("author_id", &R::authorId), column ("name", &R::name),
               column ("tagline", &R::tagline), column ("description", &R::description),
               column ("taggable_type", &R::taggableType), column ("factory", &R::factory),
               column ("default_content", &R::defaultContent, byDefault (false)),
               column ("primary_image_etag", &R::primaryImageEtag, emptyTextByDefault()),
               column ("recently_published", &R::recentlyPublished, byDefault (false)),
               column ("recently_updated", &R::recentlyUpdated, byDefault (false)),
               column ("credited", &R::credited, byDefault (false)),
               column ("content_count", &R::contentCount, byDefault (unknownCount)),
               column ("cval_hsh", &R::cvalHsh, emptyTextByDefault()) } };
}

TableSchema<ContentItemRow> makeContentItemTableSchema (juce::String tableName)
{
    using R = ContentItemRow;
    // Gives 5 + 3 + 9 = 17 columns, one for each field of ContentItemRow; a field added there
    // needs a column here or in a shared part.
    return { std::move (tableName), joined<R> ({ itemNamingColumns<R>(),
                                                 { column ("key_root", &R::keyRoot), column ("key_mode", &R::keyMode),
                                                   column ("bpm", &R::bpm) },
                                                 itemFileColumns<R>() }) };
}

TableSchema<PresetContentRow> makePackContentTableSchema (juce::String tableName)
{
    using R = PresetContentRow;
    // Both ends of the link are stored as a uuid with a type, and no column has a constraint.
    return { std::move (tableName),
             { column ("preset_uuid", &R::presetUuid), column ("preset_type", &R::presetType),
               column ("content_uuid", &R::contentUuid), column ("content_type", &R::contentType) } };
}

TableSchema<WavetableRow> makeWavetableTableSchema (juce::String tableName)
{
    using R = WavetableRow;
    // The same shared parts without key and tempo: 5 + 9 = 14 columns. A change to either part
    // therefore alters the preset and sample tables too.
    return { std::move (tableName), joined<R> ({ itemNamingColumns<R>(), itemFileColumns<R>() }) };
}
} // namespace TVKContentDatabase
