#pragma once
// How often the code under test asks the host about a path by name (stat and lstat; a stat of an
// open descriptor is not counted). A test program that links this counts them: it defines stat
// and lstat itself, and the code it tests reaches these definitions.
#include <map>
#include <string>

namespace testsupport {

// Counts while it lives; one at a time.
class StatCounts {
 public:
  StatCounts();
  ~StatCounts();
  StatCounts(const StatCounts&) = delete;
  StatCounts& operator=(const StatCounts&) = delete;
  int of(const std::string& hostPath) const;
  void clear() { counts_.clear(); }

 private:
  friend int countedStat(const char*, void*, int);
  std::map<std::string, int> counts_;
};

}  // namespace testsupport
