/*
 * Collects the .3ds and .lwo files found under a fixed set of directories below /usr/share,
 * skipping directories that do not exist, and names each file by its path relative to /usr/share.
 */
#include "tests/support/packaged_models.h"

#include <algorithm>
#include <cctype>

namespace fs = std::filesystem;

namespace {

const fs::path sharedData = "/usr/share";
const char* const modelDirectories[] = {"assimp/models", "glmark2/models", "s3d/objs"};

bool isModelFile(const fs::path& path)
{
    std::string extension = path.extension().string();
    // Lower-cased first, so .3DS and .LWO match too.
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return char(tolower(c)); });
    return extension == ".3ds" || extension == ".lwo";
}

}

std::vector<fs::path> packagedModels()
{
    std::vector<fs::path> paths;
    for (const char* directory : modelDirectories) {
        const fs::path root = sharedData / directory;
        if (!fs::is_directory(root))
            continue;
        for (const auto& entry : fs::recursive_directory_iterator(root))
            if (entry.is_regular_file() && isModelFile(entry.path()))
                paths.push_back(entry.path());
    }
    // Sorted so the list, and any tests built from it, come in the same order whatever order the
    // directory walk returned.
    std::sort(paths.begin(), paths.end());
    return paths;
}

std::string packagedModelName(const fs::path& model)
{
    return fs::relative(model, sharedData).string();
}
