#include "constants/TVKContentDatabaseSchema.h"

namespace TVKContentDatabase
{
namespace
{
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
    return byDefault (juce::String());
}

constexpr std::int32_t unknownCount = -1;
} // namespace

TableSchema<FavoriteRow> makeFavoriteTableSchema (juce::String tableName)
{
    using R = FavoriteRow;
    return { std::move (tableName),
             { column ("taggable_uuid", &R::taggableUuid),
               column ("taggable_type", &R::taggableType),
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
    return { std::move (tableName),
             { column ("tag_uuid", &R::tagUuid),
               column ("taggable_uuid", &R::taggableUuid),
               column ("taggable_type", &R::taggableType) } };
}

TableSchema<AuthorRow> makeAuthorTableSchema (juce::String tableName)
{
    using R = AuthorRow;
    return { std::move (tableName),
             { column ("uuid", &R::uuid, primaryKey()),
               column ("name", &R::name),
               column ("taggable_type", &R::taggableType),
               column ("primary_image_etag", &R::primaryImageEtag, emptyTextByDefault()) } };
}

TableSchema<PackRow> makePackTableSchema (juce::String tableName)
{
    using R = PackRow;
    return { std::move (tableName),
             { column ("uuid", &R::uuid, primaryKey()),
               column ("author_id", &R::authorId),
               column ("name", &R::name),
               column ("tagline", &R::tagline),
               column ("description", &R::description),
               column ("taggable_type", &R::taggableType),
               column ("factory", &R::factory),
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
    return { std::move (tableName),
             { column ("uuid", &R::uuid, primaryKey()),
               column ("taggable_type", &R::taggableType),
               column ("pack_id", &R::packId),
               column ("name", &R::name),
               column ("display_name", &R::displayName),
               column ("key_root", &R::keyRoot),
               column ("key_mode", &R::keyMode),
               column ("bpm", &R::bpm),
               column ("thumbnail_levels", &R::thumbnailLevels),
               column ("factory", &R::factory),
               column ("downloaded", &R::downloaded),
               column ("path", &R::path),
               column ("primary_asset_etag", &R::primaryAssetEtag, emptyTextByDefault()),
               column ("preview_asset_etag", &R::previewAssetEtag, emptyTextByDefault()),
               column ("recently_published", &R::recentlyPublished, byDefault (false)),
               column ("credited", &R::credited, byDefault (false)),
               column ("cval_hsh", &R::cvalHsh, emptyTextByDefault()) } };
}

TableSchema<PresetContentRow> makePackContentTableSchema (juce::String tableName)
{
    using R = PresetContentRow;
    return { std::move (tableName),
             { column ("preset_uuid", &R::presetUuid),
               column ("preset_type", &R::presetType),
               column ("content_uuid", &R::contentUuid),
               column ("content_type", &R::contentType) } };
}

TableSchema<WavetableRow> makeWavetableTableSchema (juce::String tableName)
{
    using R = WavetableRow;
    return { std::move (tableName),
             { column ("uuid", &R::uuid, primaryKey()),
               column ("taggable_type", &R::taggableType),
               column ("pack_id", &R::packId),
               column ("name", &R::name),
               column ("display_name", &R::displayName),
               column ("thumbnail_levels", &R::thumbnailLevels),
               column ("factory", &R::factory),
               column ("downloaded", &R::downloaded),
               column ("path", &R::path),
               column ("primary_asset_etag", &R::primaryAssetEtag, emptyTextByDefault()),
               column ("preview_asset_etag", &R::previewAssetEtag, emptyTextByDefault()),
               column ("recently_published", &R::recentlyPublished, byDefault (false)),
               column ("credited", &R::credited, byDefault (false)),
               column ("cval_hsh", &R::cvalHsh, emptyTextByDefault()) } };
}
} // namespace TVKContentDatabase
