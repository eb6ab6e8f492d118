// How many package files are fetched at once (the setting "parallel-downloads" in setup.rc, 4
// when unset), and the pool that fetches them: a mirror that answers each request late costs that
// wait once per batch of files, not once per file.
#pragma once

#include <cstddef>
#include <functional>

class SettingsStore;

const int kDefaultParallelDownloads = 4;
const int kMostParallelDownloads = 16;

// Takes the number from the setting "parallel-downloads" into `parallel` when it is there; a value
// that is not a whole number from 1 to kMostParallelDownloads is logged and `parallel` stays as it is.
void load_parallel_downloads(const SettingsStore &store, int &parallel);

// Runs job(0) to job(count - 1) on at most `threads` threads, each taking the next index in order
// (so the first jobs start first). One thread runs them on the calling thread. The first
// exception a job throws ends the handing out of further jobs and is thrown again here once every
// running job has ended.
void run_in_parallel(size_t count, int threads, const std::function<void(size_t)> &job);
