// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright the Quillstead developers

#include "support/temp_tree.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <system_error>
#include <vector>

namespace fs = std::filesystem;

namespace qs::test {

// Makes, alters and lists real files on disk for tests. The folder made here is the root that the
// other members work under: each turns its relative name into a full path through operator/, and
// Build hands each line of its text to MakeDir or WriteFile. Those members throw when a step they
// check fails, while the destructor and CopyTimesAndModes carry on past errors.
TempDir::TempDir() {
    // mkdtemp writes the chosen name over the six X characters, so it needs a buffer it may
    // change.
    std::string pattern = (fs::temp_directory_path() / "qs-test-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) {
        throw std::runtime_error("mkdtemp failed");
    }
    path_ = pattern;
}

TempDir::~TempDir() {
    // Errors are collected here and dropped, because an exception must not leave a destructor.
    std::error_code ignored;
    // Give every folder back its write and search bits so that removal succeeds.
    for (auto it = fs::recursive_directory_iterator(path_, ignored);
         it != fs::recursive_directory_iterator(); it.increment(ignored)) {
        // is_directory and chmod both follow links, so without the second test a link could change
        // the mode of a folder outside this tree. The chmod comes before the iterator steps into
        // the folder, which it could not read otherwise.
        if (it->is_directory(ignored) && !it->is_symlink(ignored)) {
            ::chmod(it->path().c_str(), 0700);
        }
    }
    ::chmod(path_.c_str(), 0700);
    fs::remove_all(path_, ignored);
}

std::string TempDir::operator/(std::string_view relative) const {
    return path_ + "/" + std::string(relative);
}

void TempDir::WriteFile(std::string_view relative, std::string_view contents) const {
    const fs::path file = *this / relative;
    fs::create_directories(file.parent_path());
    // An existing file loses its old contents.
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(contents.data(), static_cast<std::streamsize>(contents.size()));
    if (!out) {
        throw std::runtime_error("cannot write " + file.string());
    }
}

void TempDir::MakeDir(std::string_view relative) const {
    fs::create_directories(*this / relative);
}

void TempDir::Symlink(std::string_view target, std::string_view relative) const {
    const fs::path link = *this / relative;
    fs::create_directories(link.parent_path());
    // The target is stored as given: it need not exist, and a relative one is resolved from the
    // link's own folder.
    fs::create_symlink(std::string(target), link);
}

void TempDir::MakeFifo(std::string_view relative) const {
    const fs::path fifo = *this / relative;
    fs::create_directories(fifo.parent_path());
    if (::mkfifo(fifo.c_str(), 0644) != 0) {
        throw std::runtime_error("mkfifo failed");
    }
}

void TempDir::SetTimes(std::string_view relative, int64_t accessSeconds, int64_t modSeconds,
                       long nanoseconds) const {
    const std::string file = *this / relative;
    // Both times get the same nanoseconds; utimensat expects the access time first.
    timespec times[2] = {{static_cast<time_t>(accessSeconds), nanoseconds},
                         {static_cast<time_t>(modSeconds), nanoseconds}};
    if (::utimensat(AT_FDCWD, file.c_str(), times, AT_SYMLINK_NOFOLLOW) != 0) {
        throw std::runtime_error("utimensat failed on " + file);
    }
}

void TempDir::Chmod(std::string_view relative, unsigned mode) const {
    const std::string file = *this / relative;
    if (::chmod(file.c_str(), mode) != 0) {
        throw std::runtime_error("chmod failed on " + file);
    }
}

// For example, "sub/\n  a=x=y\nb" makes the folder sub, a file a holding "x=y" and an empty file
// b.
void TempDir::Build(std::string_view description) const {
    while (!description.empty()) {
        const auto end = description.find('\n');
        std::string_view line = description.substr(0, end);
        description =
            end == std::string_view::npos ? std::string_view() : description.substr(end + 1);
        // Only leading spaces go, so the text can be indented; trailing ones stay part of the name
        // or contents.
        while (!line.empty() && line.front() == ' ') {
            line.remove_prefix(1);
        }
        if (line.empty()) {
            continue;
        }
        // Tested before "=", so a line such as "a=b/" makes a folder, and contents given here
        // cannot end in "/".
        if (line.back() == '/') {
            MakeDir(line);
        } else if (const auto eq = line.find('='); eq != std::string_view::npos) {
            WriteFile(line.substr(0, eq), line.substr(eq + 1));
        } else {
            WriteFile(line, "");
        }
    }
}

void CopyTimesAndModes(const std::string& from, const std::string& to) {
    // Deepest entries first, so that setting a folder's times is not undone by its children.
    std::vector<fs::path> entries;
    // symlink_status does not follow a link, so a link given as the root is not walked.
    if (fs::is_directory(fs::symlink_status(from))) {
        for (const auto& entry : fs::recursive_directory_iterator(from)) {
            entries.push_back(entry.path());
        }
    }
    entries.push_back(from);
    for (auto it = entries.rbegin(); it != entries.rend(); ++it) {
        const fs::path relative = fs::relative(*it, from);
        const std::string target = relative == "." ? to : (fs::path(to) / relative).string();
        struct stat st {};
        // An entry that cannot be examined is skipped and the rest still get their values.
        if (::lstat(it->c_str(), &st) != 0) {
            continue;
        }
        // chmod would change a link's target instead of the link. The mask keeps the permission,
        // set-id and sticky bits and drops the file type.
        if (!S_ISLNK(st.st_mode)) {
            ::chmod(target.c_str(), st.st_mode & 07777);
        }
        const timespec times[2] = {st.st_atim, st.st_mtim};
        ::utimensat(AT_FDCWD, target.c_str(), times, AT_SYMLINK_NOFOLLOW);
    }
}

// A folder that cannot be opened gives an empty list, just as an empty folder does.
std::vector<std::string> SortedNamesIn(const std::string& folder) {
    std::vector<std::string> names;
    DIR* dir = ::opendir(folder.c_str());
    if (dir == nullptr) {
        return names;
    }
    while (const dirent* item = ::readdir(dir)) {
        const std::string name = item->d_name;
        if (name != "." && name != "..") {
            names.push_back(name);
        }
    }
    ::closedir(dir);
    // readdir promises no order, so sorting makes results comparable.
    std::sort(names.begin(), names.end());
    return names;
}

}  // namespace qs::test
