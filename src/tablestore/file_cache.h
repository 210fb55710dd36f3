// The freshness cache behind every table and word list of a data directory.
//
// Each file is parsed once per version. A conversion request begins with
// Refresh(); every change made to a data directory before that is seen by
// the request's lookups, and an unchanged file is never parsed again.
// From the second request on, changes are learnt from an inotify watch on
// each data directory, so a lookup costs no system call; before that, and
// where no watch can be had (inotify missing or out of watches, a table that
// is a symbolic link), each file is checked with one stat per request
// instead: its identity (device, inode, size, modification time in
// nanoseconds) must be unchanged.
//
// During a long conversion (while a Hold lives), a file that was read whole
// once stays in use until a new version of it reads whole: an editor that
// saves a table leaves it missing, empty or cut for a moment, and the lines
// converted meanwhile see the version read before, not a missing table.
//
// Thread-safe; parsed values are immutable and shared.
#pragma once

#include <sys/types.h>

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace zuvin {

class FileCache {
 public:
  // The parser is handed the file's whole text, which it may keep.
  using Parser = std::shared_ptr<const void> (*)(std::string&& text, std::string_view file_name);
  // Whether a parsed value is a whole version of its file (see layout.h).
  using WholeTest = bool (*)(const void* value);

  // While one lives, the files read whole before stay as they were read
  // when they go missing or change into a version that does not read whole
  // (see above). For the length of a conversion of many lines.
  class Hold {
   public:
    explicit Hold(FileCache& cache = Global()) : cache_(cache) { cache_.holds_.fetch_add(1); }
    ~Hold() { cache_.holds_.fetch_sub(1); }
    Hold(const Hold&) = delete;
    Hold& operator=(const Hold&) = delete;

   private:
    FileCache& cache_;
  };

  static FileCache& Global();
  FileCache();
  ~FileCache();
  FileCache(const FileCache&) = delete;
  FileCache& operator=(const FileCache&) = delete;

  // The parsed file `dir`/`file_name` as it is now; null when it cannot be
  // read (missing, not a regular file, no permission). With `whole`, a
  // version that reads whole is kept for a Hold (see above).
  std::shared_ptr<const void> Get(const std::string& dir, std::string_view file_name, Parser parse,
                                  WholeTest whole = nullptr);

  // True when `dir` is a directory that can be read and searched.
  bool DirectoryReadable(const std::string& dir);

  // Starts a new request: what changed on disk since the last one counts.
  void Refresh();
  // Changes whenever something seen may have changed on disk. A caller
  // keeps what Get returned for one generation at most (a Snapshot does).
  std::uint64_t generation() const { return generation_.load(std::memory_order_acquire); }

 private:
  struct Identity {
    dev_t dev = 0;
    ino_t ino = 0;
    off_t size = 0;
    long long mtime_ns = 0;
    bool operator==(const Identity&) const = default;
  };
  struct Entry {
    Identity identity;
    std::uint64_t checked = 0;  // the generation it was last found current in
    bool trust_watch = false;
    Parser parser = nullptr;
    std::shared_ptr<const void> value;
    // The version of `identity` did not read whole: `value` is the whole
    // one read before, kept for a Hold, and only for one.
    bool held = false;
  };
  // The last version of a file that read whole.
  struct Whole {
    Parser parser = nullptr;
    std::shared_ptr<const void> value;
  };
  struct Dir {
    int wd = -1;
    bool readable = false;
    std::uint64_t checked = 0;
    std::uint64_t events = 0;  // counts the changes seen in it
    std::unordered_map<std::string, Entry> files;
    // Kept while a version that reads whole is the last one read (watch
    // events do not clear it, as they clear `files`).
    std::unordered_map<std::string, Whole> whole;
    // Every name looked up in it, found or not: a change to any other file
    // (an output file written beside the tables, say) matters to no one.
    std::unordered_set<std::string> asked;
  };

  bool PollLocked();
  std::shared_ptr<const void> GetUncached(const std::string& dir, std::string_view file_name, Parser parse,
                                          WholeTest whole);
  // The whole version kept of a file for a Hold; null when there is none
  // or no Hold. Without a Hold, what was kept goes.
  std::shared_ptr<const void> HeldLocked(Dir& d, const std::string& name, Parser parse);
  void WatchLocked(const std::string& path, Dir& d);

  std::mutex mutex_;
  int inotify_fd_ = -1;
  int requests_ = 0;
  std::atomic<std::uint64_t> generation_{1};
  std::atomic<int> holds_{0};
  // Set once anything is known without a watch to vouch for it; from then
  // on every request starts a new generation, so that it is checked again.
  bool unwatched_ = false;
  std::unordered_map<std::string, Dir> dirs_;
  std::unordered_map<int, std::string> watched_;
};

}  // namespace zuvin
