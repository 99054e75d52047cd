// An INI file loaded at once into memory (sections of key-value pairs) through the host's
// private-profile reader, then answered from memory with names matched exactly.
#pragma once

#include <map>
#include <string>
#include <vector>

class CINI {
 public:
  CINI(const std::string& fileName, int sectionBufSize, int keyBufSize, int valueBufSize);
  virtual ~CINI() = default;

  // False when the file has no sections, a section has no keys, or a name list or value does
  // not fit its buffer. Throws my_error on a duplicate section or key.
  bool Load();
  bool Exists(const std::string& section, const std::string& key) const;
  // False (out untouched) when the pair does not exist.
  bool GetString(const std::string& section, const std::string& key, std::string& out) const;
  // Splits a NUL-separated list; false for an empty list or one cut off at bufferSize - 2.
  static bool SplitMultiString(const char* buffer, int returned, int bufferSize, std::vector<std::string>& out);

  std::string fileName;
  std::map<std::string, std::map<std::string, std::string>> sections;
  int sectionBufSize;
  int keyBufSize;
  int valueBufSize;
};
