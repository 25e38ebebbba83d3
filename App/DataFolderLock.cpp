/*
 * Claims a folder for one process through an exclusive flock on a file inside it. Acquire stores
 * the descriptor only once the lock is taken, and the destructor closes it, which releases the
 * lock.
 */
#include "App/DataFolderLock.h"

#include <cerrno>
#include <cstring>
#include <filesystem>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace App {

DataFolderLock::~DataFolderLock() {
    if (m_Fd >= 0) close(m_Fd);
}

bool DataFolderLock::Acquire(const std::string& folder, std::string& error) {
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    if (ec) {
        error = "cannot create the data folder " + folder + ": " + ec.message();
        return false;
    }
    std::string path = (std::filesystem::path(folder) / "zolvex.lock").string();
    int fd = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) {
        error = "cannot open the lock file " + path + ": " + std::strerror(errno);
        return false;
    }
    if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
        // Kept before close, which may change errno; the choice of message and its text both
        // depend on it.
        int cause = errno;
        close(fd);
        error = cause == EWOULDBLOCK ? "another zolvex is using " + folder : "cannot lock " + path + ": " + std::strerror(cause);
        return false;
    }
    m_Fd = fd;
    return true;
}

}  // namespace App
