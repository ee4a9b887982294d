// Writing a file without ever losing the one it replaces: the bytes go to a temporary file
// beside the target, which is renamed over it only when everything was written. A failure
// leaves any existing file of that name as it was and no half file behind.
#pragma once

#include <memory>
#include <string>
#include <string_view>

class SafeSave {
  public:
    // Opens the temporary file for name; throws PlatformError naming the file and the reason
    // when it cannot be created.
    explicit SafeSave(const std::string& name);
    ~SafeSave();  // without Commit, the temporary file is removed and the target kept

    // Writes a block and returns how many bytes were written (fewer on a short write).
    long long Write(std::string_view bytes);
    // Puts the file in place; throws PlatformError naming the file and the reason on failure.
    void Commit();

    const std::string& Name() const { return name_; }
    // "Cannot write <name>: <reason>", for a failure report.
    std::string FailureText() const;

  private:
    struct File;
    std::unique_ptr<File> file_;
    std::string name_;
};

// Writes the whole text at once; throws PlatformError on failure.
void SaveFileSafely(const std::string& name, std::string_view bytes);
