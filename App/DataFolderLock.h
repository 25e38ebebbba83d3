#pragma once
// The run's claim on its data folder: an advisory lock (flock) on "zolvex.lock" in the folder,
// held while the object lives. The system drops it when the process ends, however it ends, so
// a killed run never leaves the folder locked.

#include <string>

namespace App {

class DataFolderLock {
public:
    DataFolderLock() = default;
    /// Releases the lock; the lock file stays.
    ~DataFolderLock();
    DataFolderLock(const DataFolderLock&) = delete;
    DataFolderLock& operator=(const DataFolderLock&) = delete;

    /// Creates `folder` if needed and takes the lock without waiting. False with `error` set when
    /// another process holds it ("another zolvex is using FOLDER") or the lock file cannot be made.
    bool Acquire(const std::string& folder, std::string& error);

private:
    int m_Fd = -1;
};

}  // namespace App
