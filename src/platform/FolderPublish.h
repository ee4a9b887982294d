// Writing a whole folder of files without losing any file it replaces. A folder that does
// not exist yet is made whole in a hidden staging folder beside it (".tenavex-all-XXXXXX") and
// renamed into place in one step, so it appears whole or not at all. Into an existing folder,
// every file is staged beside its target as any safe save does (owner, group and mode kept,
// links written through, a file that cannot be replaced refused), so that every destination
// is checked before any file is replaced; the files are then put in place one by one. A name
// may hold a subfolder ("default/single.pdf"), made as it is first needed. No file is flushed
// to the disk one by one: every file written is made durable at once (one flush of the file
// system) before the first is put in place, and the folders once they hold them.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

class SafeSave;
class StagingFolder;

// The name of a folder without the slashes that may end it ("handouts/" is "handouts").
std::string WithoutTrailingSlashes(std::string name);
// The folder a name lies in: "." for a bare name.
std::string ParentOf(const std::string& folder);

// Removes the staging folders older than an hour in folder: those of a batch that was killed
// outright. Only the user's own are touched, and a link is never followed.
void RemoveStaleStaging(const std::string& folder);

class PublishedFolder {
  public:
    // The folder's files, for a folder that exists or one to be made.
    PublishedFolder(std::string folder, bool exists);
    ~PublishedFolder();  // without Publish, everything made is removed and the folder kept
    PublishedFolder(const PublishedFolder&) = delete;
    PublishedFolder& operator=(const PublishedFolder&) = delete;

    // The reason the staging folder cannot be made; empty when it can or is not needed.
    std::string StagingError() const;
    // Makes one file of the folder, not yet in place; throws PlatformError naming the file in
    // the folder (never its staging) and the reason.
    void Add(const std::string& name, std::string_view bytes);
    // Puts the files in place; throws PlatformError on failure. shown is the folder's name as
    // the user gave it, for the message.
    void Publish(const std::string& shown);

  private:
    void StageBesideTarget(const std::string& name, std::string_view bytes);
    // Makes the subfolder a name lies in under base, when it has one and it is not there yet.
    void MakeSubfolder(const std::string& base, const std::string& name);

    std::string folder_;
    std::unique_ptr<StagingFolder> staging_;
    std::vector<std::string> names_;
    std::vector<std::unique_ptr<SafeSave>> staged_;
    std::vector<std::string> subfolders_;  // made, in the folder or its staging
    bool published_ = false;
};
