// Writing a file without ever losing the one it replaces: the bytes go to a temporary file
// beside the target, which is renamed over it only when everything was written. A failure
// leaves any existing file of that name as it was and no half file behind.
//
// The temporary file is ".tenavex-XXXXXX.tmp" in the target's folder (XXXXXX random), so a
// file left by a save that was killed is hidden, says whose it is, and fits whatever the
// target is called. A symlinked target is written through its link: the real file is
// replaced beside itself and the link stays. The replacement keeps the permission bits, the
// group and, where the saver may set it, the owner of the file it replaces. Another name
// hard-linked to the old file keeps the old contents, since the rename gives the target a
// new file. A target that exists and is not a regular file (a device, a FIFO) is written in
// place, without ever waiting for a reader: a FIFO that nobody reads is refused at once.
// Once renamed, the folder is flushed to the disk as well, so that a power cut cannot bring
// the old file back.
#pragma once

#include <string>
#include <string_view>

class SafeSave {
  public:
    // Opens the temporary file for name; throws PlatformError naming the file and the reason
    // when it cannot be created.
    explicit SafeSave(const std::string& name);
    ~SafeSave();  // without Commit, the temporary file is removed and the target kept
    SafeSave(const SafeSave&) = delete;
    SafeSave& operator=(const SafeSave&) = delete;

    // Writes a block and returns how many bytes were written (fewer on a short write). After
    // a short write nothing more is written, though the blocks asked for are still counted.
    long long Write(std::string_view bytes);
    // Writes the whole of bytes; throws PlatformError (the failure text) when it comes out
    // short. The target is kept as it was.
    void WriteAll(std::string_view bytes);
    // Flushes the written file to the disk and closes it, without putting it in place yet, so
    // that several files can be made whole before any of them replaces its target. Throws
    // PlatformError on failure, the target kept. Nothing may be written after it.
    void Stage();
    // Puts the file in place (staging it first when Stage was not called); throws
    // PlatformError naming the file and the reason on failure.
    void Commit();
    // Whether the target is a device or FIFO written in place: its bytes reach it as they are
    // written, so it cannot be staged.
    bool InPlace() const { return inPlace_; }
    // Leaves the flush to the disk to the caller: Stage neither flushes the file nor Commit
    // its folder, for a caller that makes many files durable at once (FlushFileSystemOf) and
    // flushes their folders itself.
    void DeferFlush() { deferFlush_ = true; }

    const std::string& Name() const { return name_; }
    // For a failure report: "Cannot write <name>: <N> of <M> bytes written (<reason>)." after
    // a short write, with the bytes written and those asked for; otherwise
    // "Cannot write <name>: <reason>".
    std::string FailureText() const;

  private:
    // Keeps the reason, closes and removes what was opened, and throws the failure text.
    [[noreturn]] void Fail(std::string reason);
    void Discard();
    bool WaitUntilWritable();

    std::string name_;
    std::string reason_;     // why the last step failed
    std::string final_;      // the entry of folder_ that the temporary file replaces
    std::string temporary_;  // the temporary file in folder_; empty when written in place
    int folder_ = -1;        // the folder of the file written
    int file_ = -1;          // the file being written
    int writeError_ = 0;     // the system's error of a short write, 0 before one
    bool inPlace_ = false;   // a device or FIFO, written in place
    bool staged_ = false;    // flushed and closed, waiting for the rename
    bool deferFlush_ = false;
    long long asked_ = 0;    // bytes asked to be written
    long long written_ = 0;  // bytes written
};

// Flushes to the disk every file written on the file system that holds folder (syncfs);
// throws PlatformError naming shown and the reason on failure.
void FlushFileSystemOf(const std::string& folder, const std::string& shown);
// Flushes a folder's entries to the disk, where the file system can.
void FlushFolderEntries(const std::string& folder);

// Writes the whole text at once; throws PlatformError on failure.
void SaveFileSafely(const std::string& name, std::string_view bytes);
