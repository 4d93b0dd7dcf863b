// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright the Quillstead developers
// Writes one side of a benchmark tree, byte for byte the same on every run: the names,
// sizes, contents, modes and times all follow from fixed seeds and the entry's number.
//
//   tree_generator small DIR   100,000 files of 0 to 16 KiB in 2,000 folders
//   tree_generator large DIR   20 files of 150 MiB
//
// DIR must not exist yet. Exits 0 on success; on any failure prints the failing path and
// the system's reason to standard error and exits 1 (the tree is then incomplete).
// A standalone tool built by make_trees.sh; it uses POSIX directly and one thread.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

namespace qs {
namespace {

constexpr uint64_t kTreeSeed = 0x5155494c4c535445ULL;
// 2023-11-14; every time lies within about five months after it.
constexpr int64_t kBaseSeconds = 1700000000;

// splitmix64: turns a seed into well-spread state words for the stream below.
uint64_t SplitMix(uint64_t& state) {
    uint64_t z = (state += 0x9e3779b97f4a7c15ULL);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
    return z ^ (z >> 31);
}

// xoshiro256**: a fast deterministic byte stream, one per file, so that a file's bytes
// depend on its number alone and not on the order the files are written in.
class Stream {
  public:
    explicit Stream(uint64_t seed) {
        uint64_t state = seed;
        for (uint64_t& word : s_)
            word = SplitMix(state);
    }
    uint64_t Next() {
        const uint64_t result = Rotl(s_[1] * 5, 7) * 9;
        const uint64_t t = s_[1] << 17;
        s_[2] ^= s_[0];
        s_[3] ^= s_[1];
        s_[1] ^= s_[2];
        s_[0] ^= s_[3];
        s_[2] ^= t;
        s_[3] = Rotl(s_[3], 45);
        return result;
    }
    void Fill(char* data, std::size_t size) {
        std::size_t done = 0;
        for (; done + 8 <= size; done += 8) {
            const uint64_t word = Next();
            std::memcpy(data + done, &word, 8);
        }
        if (done < size) {
            const uint64_t word = Next();
            std::memcpy(data + done, &word, size - done);
        }
    }

  private:
    static uint64_t Rotl(uint64_t x, int k) { return (x << k) | (x >> (64 - k)); }
    std::array<uint64_t, 4> s_{};
};

bool Fail(const std::string& path) {
    std::fprintf(stderr, "tree_generator: %s: %s\n", path.c_str(), std::strerror(errno));
    return false;
}

// The fixed modification and access times of entry `number`, with a nanosecond part so
// that a copy that rounds times would show.
std::array<timespec, 2> TimesOf(uint64_t number) {
    timespec modified{};
    modified.tv_sec = static_cast<time_t>(kBaseSeconds + static_cast<int64_t>(number) * 37);
    modified.tv_nsec = static_cast<long>((number * 7919 + 123456789) % 1000000000);
    timespec accessed = modified;
    accessed.tv_sec += 86400;
    return {accessed, modified};
}

bool SetTimes(const std::string& path, uint64_t number) {
    const std::array<timespec, 2> times = TimesOf(number);
    if (utimensat(AT_FDCWD, path.c_str(), times.data(), AT_SYMLINK_NOFOLLOW) != 0) {
        return Fail(path);
    }
    return true;
}

bool MakeFolder(const std::string& path) {
    if (mkdir(path.c_str(), 0755) != 0 || chmod(path.c_str(), 0755) != 0)
        return Fail(path);
    return true;
}

// Writes `size` bytes of stream `number` to a new file with mode 0644 and fixed times.
bool WriteFile(const std::string& path, uint64_t number, uint64_t size, std::vector<char>& buffer) {
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0)
        return Fail(path);
    Stream stream(kTreeSeed ^ (number * 0x2545f4914f6cdd1dULL));
    bool ok = fchmod(fd, 0644) == 0;
    for (uint64_t left = size; ok && left > 0;) {
        const std::size_t chunk = static_cast<std::size_t>(std::min<uint64_t>(left, buffer.size()));
        stream.Fill(buffer.data(), chunk);
        std::size_t written = 0;
        while (ok && written < chunk) {
            const ssize_t n = write(fd, buffer.data() + written, chunk - written);
            if (n < 0 && errno == EINTR)
                continue;
            ok = n > 0;
            if (ok)
                written += static_cast<std::size_t>(n);
        }
        left -= chunk;
    }
    if (!ok) {
        const int saved = errno;
        close(fd);
        errno = saved;
        return Fail(path);
    }
    if (close(fd) != 0)
        return Fail(path);
    return SetTimes(path, number);
}

constexpr int kSmallTopFolders = 40;
constexpr int kSmallSubFolders = 49;  // 40 + 40 * 49 = 2,000 folders
constexpr int kSmallFilesPerFolder = 50;
constexpr uint64_t kSmallMaxSize = 16 * 1024;
constexpr std::array<std::string_view, 8> kExtensions = {".txt", ".dat", ".jpg", ".doc",
                                                         ".c",   ".h",   ".xml", ".png"};

bool WriteSmallFolderFiles(const std::string& folder, uint64_t& fileNumber,
                           std::vector<char>& buffer) {
    for (int i = 0; i < kSmallFilesPerFolder; ++i, ++fileNumber) {
        char name[32];
        std::snprintf(name, sizeof name, "/f%06llu", static_cast<unsigned long long>(fileNumber));
        Stream sizes(kTreeSeed + fileNumber);
        const uint64_t size = sizes.Next() % (kSmallMaxSize + 1);
        const std::string path = folder + name + std::string(kExtensions[fileNumber % 8]);
        if (!WriteFile(path, fileNumber, size, buffer))
            return false;
    }
    return true;
}

bool WriteSmallTree(const std::string& root) {
    std::vector<char> buffer(kSmallMaxSize);
    uint64_t fileNumber = 0;
    uint64_t folderNumber = 1;  // 0 is the root
    for (int top = 0; top < kSmallTopFolders; ++top) {
        char name[16];
        std::snprintf(name, sizeof name, "/d%02d", top);
        const std::string topFolder = root + name;
        const uint64_t topNumber = folderNumber++;
        if (!MakeFolder(topFolder) || !WriteSmallFolderFiles(topFolder, fileNumber, buffer)) {
            return false;
        }
        for (int sub = 0; sub < kSmallSubFolders; ++sub) {
            std::snprintf(name, sizeof name, "/s%02d", sub);
            const std::string subFolder = topFolder + name;
            if (!MakeFolder(subFolder) || !WriteSmallFolderFiles(subFolder, fileNumber, buffer) ||
                !SetTimes(subFolder, 200000 + folderNumber++)) {
                return false;
            }
        }
        // Last, because creating its subfolders changed its modification time.
        if (!SetTimes(topFolder, 200000 + topNumber))
            return false;
    }
    return true;
}

constexpr int kLargeFiles = 20;
constexpr uint64_t kLargeSize = 150ULL * 1024 * 1024;

bool WriteLargeTree(const std::string& root) {
    std::vector<char> buffer(1024 * 1024);
    for (int i = 0; i < kLargeFiles; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "/large_%02d.bin", i);
        if (!WriteFile(root + name, 400000 + static_cast<uint64_t>(i), kLargeSize, buffer)) {
            return false;
        }
    }
    return true;
}

int Run(int argc, char** argv) {
    if (argc != 3 || (std::strcmp(argv[1], "small") != 0 && std::strcmp(argv[1], "large") != 0)) {
        std::fprintf(stderr, "usage: tree_generator small|large DIR\n");
        return 2;
    }
    const std::string root = argv[2];
    if (!MakeFolder(root))
        return 1;
    const bool small = std::strcmp(argv[1], "small") == 0;
    const bool ok = small ? WriteSmallTree(root) : WriteLargeTree(root);
    return ok && SetTimes(root, 300000) ? 0 : 1;
}

}  // namespace
}  // namespace qs

int main(int argc, char** argv) {
    return qs::Run(argc, argv);
}
