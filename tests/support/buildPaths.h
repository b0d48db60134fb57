#pragma once
// Where the repository and this build folder are, for the tests, fuzz targets and benchmarks that read the
// repository's own files or the build's generated data. Only tests/support/buildPaths.cpp is compiled with the
// folders, so no other compile line holds an absolute path and a compiler cache serves a source in every folder.
namespace BuildPaths
{

// The repository's top folder.
const char* sourceDir();
// The data folder the build staged and generated (<build>/Data): the game's data, the baked fonts, the drawn
// textures, the written effects and the synthesised sounds.
const char* bakedData();
// The effect files the build wrote (<build>/Data/Effects).
const char* effectsData();
// The generated files only tests read (<build>/test-data): pictures, fonts, meshes and effects of the test
// screens, laid over the game's data folder.
const char* testData();

} // namespace BuildPaths
