// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Scratch directories and file helpers for the sound tests.

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <stdexcept>
#include <string>
#include <system_error>
#include <vector>

// A fresh directory of this user's only (as mkdtemp makes it), removed with all it holds.
class TempDir {
public:
    // Tries up to 100 random names. path_ stays empty until a directory has been made, so it both
    // ends the loop and tells success from running out of names.
    TempDir() {
        namespace fs = std::filesystem;
        static constexpr char kChars[] = "abcdefghijklmnopqrstuvwxyz0123456789";
        std::mt19937_64 rng{std::random_device{}()};
        // Both bounds are inclusive and sizeof counts the terminating zero: 37 bytes, so the
        // indexes run from 0 to 35.
        std::uniform_int_distribution<std::size_t> pick(0, sizeof kChars - 2);
        for (int attempt = 0; attempt < 100 && path_.empty(); ++attempt) {
            std::string name = "soundtest.";
            for (int i = 0; i < 6; ++i) {
                name += kChars[pick(rng)];
            }
            const fs::path candidate = fs::temp_directory_path() / name;
            std::error_code error;
            // False without an error means a directory of that name already exists, so another
            // name is tried; a real error throws at once.
            if (fs::create_directory(candidate, error)) {
                fs::permissions(candidate, fs::perms::owner_all);
                path_ = candidate;
            } else if (error) {
                throw std::runtime_error("cannot make a test directory: " + error.message());
            }
        }
        if (path_.empty()) {
            throw std::runtime_error("cannot make a test directory: every name taken");
        }
    }
    ~TempDir() {
        // A test may have taken away the owner's rights to the directory, which would keep its
        // entries from being removed. The error_code overloads keep the destructor from throwing.
        std::error_code ignored;
        std::filesystem::permissions(path_, std::filesystem::perms::owner_all,
                                     std::filesystem::perm_options::add, ignored);
        std::filesystem::remove_all(path_, ignored);
    }
    // A copy would remove the same directory a second time, while the other object still uses it.
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::filesystem::path& path() const { return path_; }
    // Only joins the path and creates nothing; an absolute name would replace the directory
    // altogether.
    std::string operator/(const std::string& name) const { return (path_ / name).string(); }

    // Names of the entries in the directory, hidden ones included.
    std::vector<std::string> Entries() const {
        std::vector<std::string> names;
        // Does not descend into subdirectories, skips "." and "..", and gives no particular order.
        for (const auto& entry : std::filesystem::directory_iterator(path_)) {
            names.push_back(entry.path().filename().string());
        }
        return names;
    }

private:
    std::filesystem::path path_;
};

// A file that cannot be opened gives an empty vector, just as an empty file does.
inline std::vector<std::uint8_t> ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Replaces earlier contents; the stream is closed on return, so ReadBytes can follow directly.
inline void WriteBytes(const std::string& path, const std::vector<std::uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
}
