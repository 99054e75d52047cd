/*
 * Copies an INI file into a two-level map, section to key to value, and answers lookups from that
 * copy, so Load has to run before Exists or GetString can find anything. Load fetches the section
 * names, then each section's key names, then each value. Cut-off data is recognised by the
 * returned length alone. Sections read before a failure stay in the map.
 */
#include "pro_common/class/CINI/CINI.hpp"

#include "host/system/profile.hpp"
#include "pro_common/class/my_error/my_error.hpp"

namespace {

constexpr const char* kReportToAuthor = "エラーを詳細を添えて製作者へご一報を・・・";
constexpr const char* kFailedDefault = "failed";

// A negative size counts as 0, because the cast would otherwise turn it into a huge one.
size_t bufferSize(int size) { return size > 0 ? static_cast<size_t>(size) : 0; }

}  // namespace

CINI::CINI(const std::string& fileName_, int sectionBufSize_, int keyBufSize_, int valueBufSize_)
    : fileName(fileName_), sectionBufSize(sectionBufSize_), keyBufSize(keyBufSize_), valueBufSize(valueBufSize_) {}

bool CINI::SplitMultiString(const char* buffer, int returned, int bufferSize, std::vector<std::string>& out) {
  if (returned == 0 || returned == bufferSize - 2) return false;
  const char* p = buffer;
  const char* end = buffer + returned;
  // For "a", NUL, "bc", NUL with returned 5, p moves by 2 and then by 3 and meets end. The buffer
  // must be NUL-terminated, since each name is read as a C string.
  while (p < end && *p != '\0') {
    std::string name(p);
    p += name.size() + 1;
    out.push_back(std::move(name));
  }
  return true;
}

bool CINI::Load() {
  // One byte more than the size given to the host, so that the list still ends in a NUL when the
  // buffer is full.
  std::vector<char> sectionList(bufferSize(sectionBufSize) + 1, '\0');
  int n = static_cast<int>(host::profileSectionNames(fileName, sectionList.data(), bufferSize(sectionBufSize)));
  std::vector<std::string> sectionNames;
  if (!SplitMultiString(sectionList.data(), n, sectionBufSize, sectionNames)) return false;

  std::vector<char> keyList(bufferSize(keyBufSize) + 1, '\0');
  std::vector<char> value(bufferSize(valueBufSize) + 1, '\0');
  for (const std::string& section : sectionNames) {
    // Load does not clear sections, so a second call that meets a stored name throws as well.
    auto [it, inserted] = sections.emplace(section, std::map<std::string, std::string>{});
    if (!inserted) throw my_error(kReportToAuthor, __FILE__, __LINE__);
    std::fill(keyList.begin(), keyList.end(), '\0');
    int k = static_cast<int>(
        host::profileKeyNames(fileName, section, kFailedDefault, keyList.data(), bufferSize(keyBufSize)));
    std::vector<std::string> keyNames;
    if (!SplitMultiString(keyList.data(), k, keyBufSize, keyNames)) return false;
    for (const std::string& key : keyNames) {
      int v = static_cast<int>(
          host::profileString(fileName, section, key, kFailedDefault, value.data(), bufferSize(valueBufSize)));
      // With a buffer of 256, a returned length of 255 counts as cut off, even if the value just
      // fits.
      if (v == valueBufSize - 1) return false;
      if (!it->second.emplace(key, std::string(value.data(), static_cast<size_t>(v))).second)
        throw my_error(kReportToAuthor, __FILE__, __LINE__);
    }
  }
  return true;
}

bool CINI::Exists(const std::string& section, const std::string& key) const {
  auto it = sections.find(section);
  return it != sections.end() && it->second.count(key) != 0;
}

bool CINI::GetString(const std::string& section, const std::string& key, std::string& out) const {
  if (!Exists(section, key)) return false;
  out = sections.at(section).at(key);
  return true;
}
