/*
 * Supplies the default way to reach a join's sources: an index is turned into its path, which goes
 * to the layer's own virtual call, so a derived layer's overrides take effect.
 */
#include "file_layer.h"

namespace kettwerk {
namespace {

// Each source by its path, through the layer's own calls.
class PathBySource final : public SourcePaths {
public:
    PathBySource(FileLayer& files, const SourceList& sources) : files_(files), sources_(sources) {}

    std::optional<std::uint64_t> SizeOf(std::size_t index) override { return files_.SizeOf(sources_[index]); }
    FileFacts FactsOf(std::size_t index) override { return files_.FactsOf(sources_[index]); }
    OpenResult Open(std::size_t index) override { return files_.OpenSource(sources_[index]); }

private:
    // Held by reference: the layer, like the list, must outlive this object.
    FileLayer& files_;
    const SourceList& sources_;
};

}  // namespace

std::unique_ptr<SourcePaths> FileLayer::SourcesOf(const SourceList& sources) {
    return std::make_unique<PathBySource>(*this, sources);
}

}  // namespace kettwerk
