// The freshness cache behind every table and word list of a data directory.
//
// Each file is parsed once per version. Refresh() takes in what changed on
// disk; a conversion request (a library call, a run of a filter's lines)
// begins with it, and sees every change made to a data directory a few
// milliseconds before it: the disk is looked at once every kLookInterval
// at most, and Refresh() costs a clock read in between. RefreshNow() looks
// at once, for the start of a job (a filter, a file conversion, a
// romanizer made) and for a request that a person made (the form's): one
// of those sees every change made before it. An unchanged file is never
// parsed again.
//
// From the second look on, changes are learnt from an inotify watch on each
// data directory, so a lookup costs no system call and a look one read of
// the watch; before that, and where no watch can be had (inotify missing or
// out of watches, a table that is a symbolic link), each file is checked
// with one stat per look instead: its identity (device, inode, size,
// modification time in nanoseconds) must be unchanged. When the watch is
// set up, what was read before is checked once more, and the generation
// moves on only if something seen changed or cannot be vouched for (a file
// written a moment before it was read): a run's snapshot, and what is made
// of it, is not made twice for tables nobody touched. A process forked
// after the watch was set up (the watch's events are shared with the
// parent) leaves the parent's watch alone and sets up its own.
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
#include <vector>

namespace zuvin {

class FileCache {
 public:
  // The parser is handed the file's whole text, which it may keep.
  using Parser = std::shared_ptr<const void> (*)(std::string&& text, std::string_view file_name);
  // Whether a parsed value is a whole version of its file (see layout.h).
  using WholeTest = bool (*)(const void* value);
  // The value parsed before (by another run) from a version of the file
  // whose bytes hash to `content_hash` (ContentHash), kept outside the
  // process; null when none is. A file of kRecallBytes or more is read in
  // blocks to hash it and asked for first, and read whole only when it has
  // none.
  using Recall = std::shared_ptr<const void> (*)(std::uint64_t content_hash, std::string_view file_name);
  static constexpr std::size_t kRecallBytes = std::size_t{16} << 10;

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

  // What the cache asks of the system, where a test stands in for it.
  struct System {
    // A monotonic clock in nanoseconds, read without a system call.
    std::int64_t (*now_ns)();
    // Reads the watch's events, as read(2).
    ssize_t (*read_events)(int fd, void* into, std::size_t room);
  };
  static System RealSystem();
  // The most time between two looks at the disk (see above).
  static constexpr std::int64_t kLookInterval = 2'000'000;  // 2 ms

  static FileCache& Global();
  explicit FileCache(System system = RealSystem());
  ~FileCache();
  FileCache(const FileCache&) = delete;
  FileCache& operator=(const FileCache&) = delete;

  // The parsed file `dir`/`file_name` as it is now; null when it cannot be
  // read (missing, not a regular file, no permission). With `whole`, a
  // version that reads whole is kept for a Hold (see above).
  std::shared_ptr<const void> Get(const std::string& dir, std::string_view file_name, Parser parse,
                                  WholeTest whole = nullptr, Recall recall = nullptr);

  // True when `dir` is a directory that can be read and searched.
  bool DirectoryReadable(const std::string& dir);

  // Starts a new request: what changed on disk up to the last look counts,
  // and the disk is looked at when kLookInterval has passed since it.
  void Refresh() {
    if (system_.now_ns() < next_look_.load(std::memory_order_relaxed)) return;
    Look(false);
  }
  // Starts a new request that every change made before counts for.
  void RefreshNow() { Look(true); }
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
  // How a name was last looked up: in which generation, and whether it was
  // missing then.
  struct Asked {
    std::uint64_t generation = 0;
    bool missing = false;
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
    std::unordered_map<std::string, Asked> asked;
  };

  void Look(bool now);
  bool PollLocked();
  // A child forked from the process that set up the watch: the watch is
  // the parent's, its events read by the parent alone.
  bool WatchInheritedLocked() const;
  void DropInheritedWatchLocked();
  std::shared_ptr<const void> GetUncached(const std::string& dir, std::string_view file_name, Parser parse,
                                          WholeTest whole, Recall recall);
  // The whole version kept of a file for a Hold; null when there is none
  // or no Hold. Without a Hold, what was kept goes.
  std::shared_ptr<const void> HeldLocked(Dir& d, const std::string& name, Parser parse);
  void WatchLocked(const std::string& path, Dir& d);
  // Sets up the watch (the second look); true when something that the
  // current generation saw may have changed before it.
  bool StartWatchLocked();

  const System system_;
  std::mutex mutex_;
  int inotify_fd_ = -1;
  unsigned watch_forks_ = 0;  // the forks counted when the watch was set up
  int looks_ = 0;
  // The moment from which Refresh looks at the disk again.
  std::atomic<std::int64_t> next_look_{0};
  std::atomic<std::uint64_t> generation_{1};
  std::atomic<int> holds_{0};
  // Set once anything is known without a watch to vouch for it; from then
  // on every look starts a new generation, so that it is checked again.
  bool unwatched_ = false;
  std::unordered_map<std::string, Dir> dirs_;
  std::unordered_map<int, std::string> watched_;
};

}  // namespace zuvin
