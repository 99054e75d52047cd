// make-data-tree FOLDER [--manifest] [--fixtures FOLDER]
// Writes the game's data tree into FOLDER; --manifest prints path, size and SHA-256 of every file;
// --fixtures writes the test variants of the item, combo and option files into another folder.
#include <cstdio>
#include <exception>
#include <filesystem>
#include <fstream>
#include <string>

#include "tools/make-data-tree/data_files.hpp"
#include "tools/make-data-tree/generate.hpp"

int main(int argc, char** argv) {
  std::string target, fixtureFolder;
  bool printManifest = false;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--manifest") {
      printManifest = true;
    } else if (arg == "--fixtures" && i + 1 < argc) {
      fixtureFolder = argv[++i];
    } else if (target.empty() && !arg.starts_with("--")) {
      target = arg;
    } else {
      std::fprintf(stderr, "usage: make-data-tree FOLDER [--manifest] [--fixtures FOLDER]\n");
      return 2;
    }
  }
  if (target.empty() && fixtureFolder.empty()) {
    std::fprintf(stderr, "usage: make-data-tree FOLDER [--manifest] [--fixtures FOLDER]\n");
    return 2;
  }
  try {
    if (!target.empty()) {
      const datatree::Tree tree = datatree::buildTree();
      std::string error;
      if (!datatree::writeTree(tree, target, datatree::requiredFolders(), error)) {
        std::fprintf(stderr, "make-data-tree: %s\n", error.c_str());
        return 1;
      }
      if (printManifest) std::fputs(datatree::manifest(tree).c_str(), stdout);
    }
    if (!fixtureFolder.empty()) {
      datatree::Tree fixtures;
      for (const datatree::Fixture& f : datatree::fixtures()) fixtures.add(f.name, f.bytes);
      std::string error;
      if (!datatree::writeTree(fixtures, fixtureFolder, {}, error)) {
        std::fprintf(stderr, "make-data-tree: %s\n", error.c_str());
        return 1;
      }
    }
  } catch (const std::exception& e) {
    std::fprintf(stderr, "make-data-tree: %s\n", e.what());
    return 1;
  }
  return 0;
}
