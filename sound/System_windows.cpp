// SPDX-License-Identifier: GPL-3.0-or-later
// The scratch file's operating system on Windows: wide-character paths (the UTF-8 strings
// converted at each call), files written in binary mode, a rename that replaces the file
// atomically, the cache directory in the user's local application data.

#include "System.h"

#include "ScratchFile.h"

#include <windows.h>

#include <fcntl.h>
#include <io.h>
#include <knownfolders.h>
#include <shlobj.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <limits>
#include <string>
#include <utility>

namespace WaveBld {

// The directory's path as it was opened, and a handle that shares no deletion: while it is
// held, Windows refuses to rename or remove the directory (or, with it open, any folder above
// it), so the path goes on naming the directory that was checked.
class OpenDir {
public:
    OpenDir(std::wstring path, HANDLE handle) : path_(std::move(path)), handle_(handle) {}
    ~OpenDir() { ::CloseHandle(handle_); }
    OpenDir(const OpenDir&) = delete;
    OpenDir& operator=(const OpenDir&) = delete;

    const std::wstring& Path() const { return path_; }

private:
    std::wstring path_;
    HANDLE handle_;
};

namespace {

std::wstring Wide(const std::string& utf8) {
    if (utf8.empty()) {
        return {};
    }
    const int size =
        ::MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(size), L'\0');
    ::MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), wide.data(),
                          size);
    return wide;
}

std::string Utf8(const std::wstring& wide) {
    if (wide.empty()) {
        return {};
    }
    const int size = ::WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()),
                                           nullptr, 0, nullptr, nullptr);
    std::string utf8(static_cast<std::size_t>(size), '\0');
    ::WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), utf8.data(), size,
                          nullptr, nullptr);
    return utf8;
}

// Paths are written with '/', as Qt writes them on Windows; every Windows call takes both.
std::string ForwardSlashes(std::string path) {
    std::replace(path.begin(), path.end(), '\\', '/');
    return path;
}

// name inside dir, or relative to the working directory.
std::wstring Inside(const OpenDir* dir, const char* name) {
    return dir != nullptr ? dir->Path() + L"/" + Wide(name) : Wide(name);
}

// The errno value that says what the Windows error says, for the messages the scratch file's
// failures are told in.
int ErrnoOf(DWORD error) {
    switch (error) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_DRIVE:
        return ENOENT;
    case ERROR_ACCESS_DENIED:
        return EACCES;
    case ERROR_WRITE_PROTECT:
        return EROFS;
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
        return EBUSY;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
        return ENOSPC;
    case ERROR_FILE_EXISTS:
    case ERROR_ALREADY_EXISTS:
        return EEXIST;
    case ERROR_NOT_ENOUGH_MEMORY:
    case ERROR_OUTOFMEMORY:
        return ENOMEM;
    case ERROR_FILENAME_EXCED_RANGE:
        return ENAMETOOLONG;
    case ERROR_NOT_SAME_DEVICE:
        return EXDEV;
    case ERROR_DIRECTORY:
        return ENOTDIR;
    }
    return EIO;
}

std::string Problem(const char* what, const std::string& dir, const std::string& why) {
    return std::string(what) + " " + dir + " (" + why + ")";
}

} // namespace

const char* ProgramName() {
    // Made once and kept to the end, with no destructor to register: a first call on the
    // writer's thread while exit runs the registered ones (msvcrt holds its lock meanwhile)
    // would wait for that lock for ever.
    static const char* const name = [] {
        std::wstring file(MAX_PATH, L'\0');
        for (;;) {
            const DWORD n =
                ::GetModuleFileNameW(nullptr, file.data(), static_cast<DWORD>(file.size()));
            if (n < file.size()) {
                file.resize(n);
                break;
            }
            file.resize(file.size() * 2);
        }
        std::string base = Utf8(file.substr(file.find_last_of(L"\\/") + 1));
        constexpr std::string_view kExe = ".exe";
        if (base.size() > kExe.size() &&
            _stricmp(base.c_str() + base.size() - kExe.size(), kExe.data()) == 0) {
            base.resize(base.size() - kExe.size());
        }
        return _strdup(base.c_str());
    }();
    return name;
}

const char* PathSeparators() {
    return "/\\";
}

ProcessId ThisProcess() {
    return ::GetCurrentProcessId();
}

ProcessId LargestProcessId() {
    return std::numeric_limits<DWORD>::max();
}

bool ProcessRuns(ProcessId pid) {
    HANDLE process =
        ::OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, static_cast<DWORD>(pid));
    if (process == nullptr) {
        // No such process; any other refusal (another user's, a protected one) may run.
        return ::GetLastError() != ERROR_INVALID_PARAMETER;
    }
    // A handle someone still holds keeps an ended process's id taken: it has an exit code.
    DWORD code = 0;
    const bool runs = ::GetExitCodeProcess(process, &code) == 0 || code == STILL_ACTIVE;
    ::CloseHandle(process);
    return runs;
}

void LowerThreadPriority() {
    ::SetThreadPriority(::GetCurrentThread(), THREAD_PRIORITY_BELOW_NORMAL);
}

int CreateNewFile(const OpenDir* dir, const char* name, int* fd) {
    // _O_EXCL refuses any existing name, a link included; _O_BINARY writes every byte as it
    // is (text mode would make each 0x0A 0x0D 0x0A); _O_NOINHERIT keeps it from any program
    // started meanwhile.
    *fd = ::_wopen(Inside(dir, name).c_str(),
                   _O_WRONLY | _O_CREAT | _O_EXCL | _O_BINARY | _O_NOINHERIT, _S_IREAD | _S_IWRITE);
    return *fd < 0 ? errno : 0;
}

int WriteAll(int fd, const std::uint8_t* bytes, std::size_t size) {
    // _write takes at most INT_MAX bytes at a time.
    constexpr std::size_t kLargestWrite = std::numeric_limits<int>::max();
    while (size > 0) {
        const int written =
            ::_write(fd, bytes, static_cast<unsigned>(std::min(size, kLargestWrite)));
        if (written < 0) {
            return errno;
        }
        bytes += written;
        size -= static_cast<std::size_t>(written);
    }
    return 0;
}

int CloseFile(int fd) {
    return ::_close(fd) != 0 ? errno : 0;
}

int RenameFile(const OpenDir* dir, const char* from, const char* to) {
    // One rename of the file system: a reader opens the old file or the new one, whole. A
    // link at to is replaced itself.
    if (::MoveFileExW(Inside(dir, from).c_str(), Inside(dir, to).c_str(),
                      MOVEFILE_REPLACE_EXISTING) == 0) {
        return ErrnoOf(::GetLastError());
    }
    return 0;
}

void RemoveFile(const OpenDir* dir, const char* name) {
    // DeleteFileW removes a link, never what it points to.
    ::DeleteFileW(Inside(dir, name).c_str());
}

int RemoveFilesIn(const OpenDir* dir, const std::string& subdir,
                  const std::function<bool(const char* name)>& doomed) {
    const std::string folder = subdir.empty() ? std::string(".") : subdir;
    WIN32_FIND_DATAW entry{};
    HANDLE listing = ::FindFirstFileExW(Inside(dir, (folder + "/*").c_str()).c_str(),
                                        FindExInfoBasic, &entry, FindExSearchNameMatch, nullptr, 0);
    if (listing == INVALID_HANDLE_VALUE) {
        return 0;
    }
    int removed = 0;
    do {
        // Directories and links (reparse points) stay.
        if ((entry.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT)) !=
            0) {
            continue;
        }
        const std::string name = Utf8(entry.cFileName);
        if (doomed(name.c_str()) &&
            ::DeleteFileW(Inside(dir, (folder + "/" + name).c_str()).c_str()) != 0) {
            ++removed;
        }
    } while (::FindNextFileW(listing, &entry) != 0);
    ::FindClose(listing);
    return removed;
}

std::string FullPath(const std::string& path) {
    // "C:/...", "//server/..." and their backslash forms are absolute.
    const bool drive = path.size() > 2 && path[1] == ':' && (path[2] == '/' || path[2] == '\\');
    const bool share = path.size() > 1 && (path[0] == '/' || path[0] == '\\') &&
                       (path[1] == '/' || path[1] == '\\');
    if (drive || share) {
        return path;
    }
    const DWORD size = ::GetCurrentDirectoryW(0, nullptr);
    std::wstring dir(size, L'\0');
    const DWORD got = ::GetCurrentDirectoryW(size, dir.data());
    if (got == 0 || got >= size) {
        return path;
    }
    dir.resize(got);
    const std::string full = ForwardSlashes(Utf8(dir));
    return full + (full.back() == '/' ? "" : "/") + path;
}

// %LOCALAPPDATA%/<program>: the user's own folder for what a program keeps on this machine,
// which roaming profiles do not carry (QStandardPaths' AppLocalDataLocation for a program
// with no organisation name). Its folder comes with the user's profile and only that user
// (and administrators) may write in it, so it is neither made nor checked for an owner here.
CacheDir FindCacheDir(const std::string& program) {
    PWSTR local = nullptr;
    if (::SHGetKnownFolderPath(FOLDERID_LocalAppData, KF_FLAG_DEFAULT, nullptr, &local) != S_OK) {
        ::CoTaskMemFree(local);
        return {{}, nullptr, "no cache directory (the user has no local application data folder)"};
    }
    const std::wstring parent(local);
    ::CoTaskMemFree(local);
    const std::wstring wide = parent + L"/" + Wide(program);
    const std::string dir = ForwardSlashes(Utf8(wide));
    if (::CreateDirectoryW(wide.c_str(), nullptr) == 0 &&
        ::GetLastError() != ERROR_ALREADY_EXISTS) {
        return {dir, nullptr,
                Problem("cannot make the cache directory", dir,
                        std::strerror(ErrnoOf(::GetLastError())))};
    }
    // The folder itself, never what a link or junction there points to.
    HANDLE handle = ::CreateFileW(
        wide.c_str(), FILE_LIST_DIRECTORY, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
        OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        return {dir, nullptr,
                Problem("cannot use the cache directory", dir,
                        std::strerror(ErrnoOf(::GetLastError())))};
    }
    auto held = std::make_shared<const OpenDir>(wide, handle); // closes handle on a refusal
    BY_HANDLE_FILE_INFORMATION info{};
    if (::GetFileInformationByHandle(handle, &info) == 0) {
        return {dir, nullptr,
                Problem("cannot use the cache directory", dir,
                        std::strerror(ErrnoOf(::GetLastError())))};
    }
    if ((info.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0) {
        return {dir, nullptr, Problem("cannot use the cache directory", dir, "a symbolic link")};
    }
    if ((info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0) {
        return {dir, nullptr,
                Problem("cannot use the cache directory", dir, std::strerror(ENOTDIR))};
    }
    return {dir, std::move(held), {}};
}

} // namespace WaveBld
