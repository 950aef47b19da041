#pragma once

#include <filesystem>
#include <string>
#include <vector>

// The real 3DS and LightWave files that Debian packages install: the test
// models of assimp-testmodels, and the 3DS models of glmark2-data and
// s3d-data, which come from other exporters and run to 900 KB.

// Every .3ds and .lwo file under those packages' model directories, in name
// order; empty where none of the packages is installed.
std::vector<std::filesystem::path> packagedModels();

// The file's path below /usr/share, as in "assimp/models/3DS/fels.3ds".
std::string packagedModelName(const std::filesystem::path& model);
