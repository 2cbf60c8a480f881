/*
 * The content database's table descriptions are compared with names, orders, defaults and kinds
 * written out by hand, without opening a database. Three small templates read a table's column
 * list, because every table has its own row type. They give the column names in order, one column
 * found by name, or the names of the key columns. A change to a table description that is not
 * repeated here makes a test fail, which guards the layout against accidental edits.
 */
#include <gtest/gtest.h>

#include "constants/TVKContentDatabaseSchema.h"

namespace
{
using namespace TVKContentDatabase;

// Keeps the order in which the table lists its columns, so comparing two results compares the
// order as well as the names.
template <typename Row>
juce::StringArray getColumnNames (const TableSchema<Row>& table)
{
    juce::StringArray names;

    for (const auto& column : table.columns)
        names.add (column.name);

    return names;
}

// Searches from the front and returns a reference into the table's own list, which stays valid as
// long as the table does.
template <typename Row>
const ColumnSchema<Row>& getColumn (const TableSchema<Row>& table, const juce::String& name)
{
    for (const auto& column : table.columns)
        if (column.name == name)
            return column;

    // An unknown name ends the calling test with an exception that tells the name. There is no
    // column that could be returned in its place.
    throw std::runtime_error (("no column " + name).toStdString());
}

// Returns an empty array for a table without a key, which the test below expects for some tables.
template <typename Row>
juce::StringArray getPrimaryKeys (const TableSchema<Row>& table)
{
    juce::StringArray keys;

    for (const auto& column : table.columns)
        if (column.isPrimaryKey())
            keys.add (column.name);

    return keys;
}

TEST (ContentDatabaseSchema, TablesInBuildOrderWithTheirPrimaryKeys)
{
    // The tables have different types, so they cannot share an array themselves. Each is reduced
    // to its name and key columns first, which gives pairs of one type.
    const std::pair<juce::String, juce::StringArray> tables[] {
        { favoriteTable.name, getPrimaryKeys (favoriteTable) },
        { tagTable.name, getPrimaryKeys (tagTable) },
        { taggingTable.name, getPrimaryKeys (taggingTable) },
        { presetPackAuthorTable.name, getPrimaryKeys (presetPackAuthorTable) },
        { presetPackTable.name, getPrimaryKeys (presetPackTable) },
        { presetTable.name, getPrimaryKeys (presetTable) },
        { presetContentTable.name, getPrimaryKeys (presetContentTable) },
        { samplePackAuthorTable.name, getPrimaryKeys (samplePackAuthorTable) },
        { samplePackTable.name, getPrimaryKeys (samplePackTable) },
        { sampleTable.name, getPrimaryKeys (sampleTable) },
        { wavetablePackAuthorTable.name, getPrimaryKeys (wavetablePackAuthorTable) },
        { wavetablePackTable.name, getPrimaryKeys (wavetablePackTable) },
        { wavetableTable.name, getPrimaryKeys (wavetableTable) },
    };
    // Matched to the list above by position. The loop runs over the length of that list, so a
    // table added there needs its name added here at the same place.
    const char* expectedNames[] { "favorite",
                                  "tag",
                                  "tagging",
                                  "preset_pack_author",
                                  "preset_pack",
                                  "preset",
                                  "preset_content",
                                  "sample_pack_author",
                                  "sample_pack",
                                  "sample",
                                  "wavetable_pack_author",
                                  "wavetable_pack",
                                  "wavetable" };

    for (size_t i = 0; i < std::size (tables); ++i)
    {
        EXPECT_EQ (tables[i].first, expectedNames[i]);
        // These three have no uuid column of their own. Their rows refer to other things through
        // columns such as tag_uuid, taggable_uuid and content_uuid.
        const bool withoutKey =
            tables[i].first == "favorite" || tables[i].first == "tagging" || tables[i].first == "preset_content";
        EXPECT_EQ (tables[i].second, withoutKey ? juce::StringArray() : juce::StringArray { "uuid" })
            << tables[i].first;
    }

    // Shapes that serve several tables differ only in the name.
    EXPECT_EQ (getColumnNames (samplePackTable), getColumnNames (presetPackTable));
    // Comparing the arrays covers order too, so a column added to or moved in only one of the two
    // tables fails here.
    EXPECT_EQ (getColumnNames (sampleTable), getColumnNames (presetTable));
    EXPECT_EQ (getColumnNames (wavetablePackAuthorTable), getColumnNames (presetPackAuthorTable));
}

TEST (ContentDatabaseSchema, ColumnOrderOfEachShape)
{
    // The extra parentheses around each expected list are needed: the preprocessor would otherwise
    // split the macro's arguments at the commas inside the braces.
    EXPECT_EQ (getColumnNames (favoriteTable), (juce::StringArray { "taggable_uuid", "taggable_type", "needs_sync" }));
    EXPECT_EQ (getColumnNames (tagTable), (juce::StringArray { "uuid", "name", "type" }));
    EXPECT_EQ (getColumnNames (taggingTable), (juce::StringArray { "tag_uuid", "taggable_uuid", "taggable_type" }));
    EXPECT_EQ (getColumnNames (presetPackAuthorTable),
               (juce::StringArray { "uuid", "name", "taggable_type", "primary_image_etag" }));
    // The longest of the pack descriptions is spelled out once, for presets. The sample pack table
    // was already held equal to it in the test before.
    EXPECT_EQ (getColumnNames (presetPackTable),
               (juce::StringArray { "uuid", "author_id", "name", "tagline", "description", "taggable_type", "factory",
                                    "default_content", "primary_image_etag", "recently_published", "recently_updated",
                                    "credited", "content_count", "cval_hsh" }));
    EXPECT_EQ (getColumnNames (presetTable),
               (juce::StringArray { "uuid", "taggable_type", "pack_id", "name", "display_name", "key_root", "key_mode",
                                    "bpm", "thumbnail_levels", "factory", "downloaded", "path", "primary_asset_etag",
                                    "preview_asset_etag", "recently_published", "credited", "cval_hsh" }));
    // Each row names a preset and a piece of content, both by uuid and by type, since a uuid alone
    // does not say which table to look in.
    EXPECT_EQ (getColumnNames (presetContentTable),
               (juce::StringArray { "preset_uuid", "preset_type", "content_uuid", "content_type" }));
    // The same order as the preset list with key_root, key_mode and bpm taken out, leaving 14 of
    // its 17 columns.
    EXPECT_EQ (getColumnNames (wavetableTable),
               (juce::StringArray { "uuid", "taggable_type", "pack_id", "name", "display_name", "thumbnail_levels",
                                    "factory", "downloaded", "path", "primary_asset_etag", "preview_asset_etag",
                                    "recently_published", "credited", "cval_hsh" }));
}

TEST (ContentDatabaseSchema, DefaultsAndKinds)
{
    // The only flag checked here whose default is true; the other three flags with a default start
    // as false.
    EXPECT_EQ (getColumn (favoriteTable, "needs_sync").getDefaultValue(), juce::var (true));
    EXPECT_EQ (getColumn (presetPackTable, "default_content").getDefaultValue(), juce::var (false));
    EXPECT_EQ (getColumn (presetPackTable, "credited").getDefaultValue(), juce::var (false));
    EXPECT_EQ (getColumn (presetTable, "recently_published").getDefaultValue(), juce::var (false));

    const auto contentCount = getColumn (presetPackTable, "content_count");
    EXPECT_EQ (contentCount.getKind(), ColumnKind::int32);
    // The default is -1, which no real count can be, so it stays distinct from a pack that is
    // known to have 0 items.
    EXPECT_EQ (contentCount.getDefaultValue(), juce::var (-1));

    for (const auto* etag : { "primary_asset_etag", "preview_asset_etag", "cval_hsh" })
    {
        // An empty string is a default in its own right and differs from having none. An absent
        // default would not compare equal to it.
        EXPECT_EQ (getColumn (presetTable, etag).getDefaultValue(), juce::var (juce::String())) << etag;
        EXPECT_EQ (getColumn (wavetableTable, etag).getDefaultValue(), juce::var (juce::String())) << etag;
    }

    EXPECT_EQ (getColumn (presetPackAuthorTable, "primary_image_etag").getDefaultValue(), juce::var (juce::String()));
    // These columns have no default at all, which is not the same as a default of false or of an
    // empty string. Giving one of them a default would make its check fail.
    EXPECT_FALSE (getColumn (presetTable, "path").getDefaultValue().has_value());
    EXPECT_FALSE (getColumn (presetTable, "factory").getDefaultValue().has_value());
    EXPECT_FALSE (getColumn (presetTable, "downloaded").getDefaultValue().has_value());
    EXPECT_FALSE (getColumn (presetPackTable, "factory").getDefaultValue().has_value());
    EXPECT_FALSE (getColumn (tagTable, "uuid").getDefaultValue().has_value());

    // The kinds are checked on one column each. The key root and the tempo are both numbers but of
    // different widths, and both differ from the int32 of the content count above.
    EXPECT_EQ (getColumn (presetTable, "key_root").getKind(), ColumnKind::number32);
    EXPECT_EQ (getColumn (presetTable, "bpm").getKind(), ColumnKind::number64);
    EXPECT_EQ (getColumn (presetTable, "thumbnail_levels").getKind(), ColumnKind::list);
    EXPECT_EQ (getColumn (favoriteTable, "needs_sync").getKind(), ColumnKind::flag);
    EXPECT_EQ (getColumn (tagTable, "name").getKind(), ColumnKind::text);
}

TEST (ContentDatabaseSchema, ColumnsStoreTheirOwnRowFields)
{
    // Row order differs from column order, but each column stores its namesake.
    EXPECT_TRUE (getColumn (presetPackAuthorTable, "name").stores (&AuthorRow::name));
    // A pointer to the row's member tells which field is meant, so a column tied to the wrong
    // field is found without filling any row.
    EXPECT_TRUE (getColumn (presetPackAuthorTable, "taggable_type").stores (&AuthorRow::taggableType));
    // The counterpart to the checks above: `stores` must also say no when asked about another
    // field of the same row, or the positive checks would prove nothing.
    EXPECT_FALSE (getColumn (presetPackAuthorTable, "name").stores (&AuthorRow::taggableType));
    EXPECT_TRUE (getColumn (presetPackTable, "taggable_type").stores (&PackRow::taggableType));
    // Presets use the general content row, while the wavetable check below goes through a row type
    // of its own.
    EXPECT_TRUE (getColumn (presetTable, "pack_id").stores (&ContentItemRow::packId));
    EXPECT_TRUE (getColumn (wavetableTable, "thumbnail_levels").stores (&WavetableRow::thumbnailLevels));
    EXPECT_TRUE (getColumn (presetContentTable, "content_type").stores (&PresetContentRow::contentType));
    EXPECT_FALSE (getColumn (favoriteTable, "needs_sync").stores (&FavoriteRow::taggableType));

    // Wavetables carry no key or tempo; only presets have a pack-content table.
    const auto wavetableColumns = getColumnNames (wavetableTable);
    // Looked up by name rather than by position, so these checks hold even if the wavetable
    // columns are reordered.
    EXPECT_FALSE (wavetableColumns.contains ("key_root"));
    EXPECT_FALSE (wavetableColumns.contains ("key_mode"));
    EXPECT_FALSE (wavetableColumns.contains ("bpm"));
}
} // namespace
