/*
 * Finds files along a list of folders, reads them whole into memory and writes them through to the
 * disk. Reads and existence tests go through fullPathForFilename, so they agree on which file a
 * name means; writing, renaming, removing and listing take their path as given, without a search.
 * To replace a file and keep the old content until the new is complete, write a temporary file
 * beside it with writeFileSynced, then call replaceFile.
 */
#include "engine/core/FileUtils.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include "engine/core/Log.h"

namespace eng {

namespace {
std::string WithSlash(std::string dir) {
    if (!dir.empty() && dir.back() != '/') dir.push_back('/');
    return dir;
}

// stat follows symbolic links, so a link to a file counts, while a folder of the same name does
// not and the search moves on.
bool IsRegularFile(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// "a/b.txt" gives "a", "/b.txt" gives "/", and a bare "b.txt" gives ".", the working folder.
std::string ParentFolder(const std::string& path) {
    auto slash = path.find_last_of('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}
}  // namespace

FileUtils* FileUtils::getInstance() {
    static FileUtils instance;
    return &instance;
}

void FileUtils::setSearchPaths(const std::vector<std::string>& dirs) {
    searchPaths_.clear();
    for (const auto& d : dirs) searchPaths_.push_back(WithSlash(d));
}

void FileUtils::addSearchPath(const std::string& dir, bool front) {
    std::string d = WithSlash(dir);
    // A folder already listed keeps its place, even when front is true. The slash is added before
    // comparing, so "data" and "data/" count as the same folder.
    if (std::find(searchPaths_.begin(), searchPaths_.end(), d) != searchPaths_.end()) return;
    if (front)
        searchPaths_.insert(searchPaths_.begin(), d);
    else
        searchPaths_.push_back(d);
}

std::string FileUtils::fullPathForFilename(const std::string& name) const {
    if (name.empty()) return {};
    if (name.front() == '/') return IsRegularFile(name) ? name : std::string();
    for (const auto& dir : searchPaths_) {
        std::string p = dir + name;
        if (IsRegularFile(p)) return p;
    }
    // Last resort: the name relative to the working folder, which ranks behind the search paths.
    if (IsRegularFile(name)) return name;
    return {};
}

bool FileUtils::isFileExist(const std::string& name) const {
    return !fullPathForFilename(name).empty();
}

std::vector<unsigned char> FileUtils::getDataFromFile(const std::string& name) const {
    std::vector<unsigned char> out;
    std::string path = fullPathForFilename(name);
    if (path.empty()) return out;
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return out;
    struct stat st {};
    // The size from fstat serves to refuse a large file early and to reserve memory. The loop
    // below reads to the end whatever it says.
    if (::fstat(fileno(f), &st) == 0 && st.st_size > 0) {
        if (static_cast<unsigned long long>(st.st_size) > kMaxFileSize) {
            log("[FileUtils] File too large : %s", path.c_str());
            std::fclose(f);
            return out;
        }
        out.reserve(static_cast<size_t>(st.st_size));
    }
    unsigned char buf[65536];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) {
        // Checked again while reading, because the file may grow or report a size of 0. The
        // partial content is dropped, so the caller gets nothing rather than a cut-off file.
        if (out.size() + n > kMaxFileSize) {
            log("[FileUtils] File too large : %s", path.c_str());
            out.clear();
            break;
        }
        out.insert(out.end(), buf, buf + n);
    }
    std::fclose(f);
    return out;
}

std::string FileUtils::getStringFromFile(const std::string& name) const {
    auto bytes = getDataFromFile(name);
    return std::string(bytes.begin(), bytes.end());
}

void FileUtils::setWritablePath(const std::string& dir) {
    writablePath_ = WithSlash(dir);
    if (!writablePath_.empty()) createDirectory(writablePath_);
}

bool FileUtils::writeFileSynced(const std::string& path, const void* data, size_t size) const {
    // O_TRUNC empties an existing file at once, so a failure after this point has already lost the
    // old content.
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) {
        log("Cannot open file : %s", path.c_str());
        return false;
    }
    const char* p = static_cast<const char*>(data);
    size_t left = size;
    while (left > 0) {
        ssize_t w = ::write(fd, p, left);
        if (w < 0) {
            // A signal interrupted the call before any byte was written, so the same range is
            // tried again.
            if (errno == EINTR) continue;
            log("[FileUtils] Write failed : %s (%s)", path.c_str(), std::strerror(errno));
            ::close(fd);
            return false;
        }
        // write may take fewer bytes than asked: of 100 bytes it may accept 60, and the next round
        // sends the remaining 40.
        p += w;
        left -= static_cast<size_t>(w);
    }
    bool ok = ::fsync(fd) == 0;
    // close can report a delayed write error, so it counts towards the result too.
    if (::close(fd) != 0) ok = false;
    if (!ok) log("[FileUtils] Sync failed : %s", path.c_str());
    return ok;
}

bool FileUtils::replaceFile(const std::string& from, const std::string& to) const {
    if (std::rename(from.c_str(), to.c_str()) != 0) {
        log("[FileUtils] Rename failed : %s -> %s (%s)", from.c_str(), to.c_str(), std::strerror(errno));
        return false;
    }
    // The rename is a change to the folder, not to the file, so the folder itself is synced.
    int dfd = ::open(ParentFolder(to).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dfd >= 0) {
        ::fsync(dfd);
        ::close(dfd);
    }
    return true;
}

bool FileUtils::removeFile(const std::string& path) const {
    return std::remove(path.c_str()) == 0;
}

bool FileUtils::createDirectory(const std::string& path) const {
    std::error_code ec;
    std::filesystem::create_directories(path, ec);
    // create_directories returns false for a folder that already exists, so success is judged by
    // the error code and by what is there now.
    return !ec && std::filesystem::is_directory(path, ec);
}

std::vector<std::string> FileUtils::listFiles(const std::string& dir) const {
    std::vector<std::string> names;
    std::error_code ec;
    for (const auto& e : std::filesystem::directory_iterator(dir, ec)) {
        if (e.is_regular_file(ec)) names.push_back(e.path().filename().string());
    }
    // The file system gives names in no fixed order; sorting makes the result repeatable.
    std::sort(names.begin(), names.end());
    return names;
}

}  // namespace eng
