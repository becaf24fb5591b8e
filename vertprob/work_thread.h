// SPDX-License-Identifier: MIT
// A thread that runs one piece of work beside the one that starts it: a long
// sample's drawing beside the writing of its progress texts, or a helper's
// fills of a sample's chunks (chunked_sample.h). Started with pthread_create,
// which reports every failure (no memory for the stack, no more threads) as
// a status: nothing is thrown and nothing allocated that a failure would have
// to report, so the run then goes on in one thread. Where the system lets
// it, the thread starts on the processors of this one but its own.
#pragma once

#include <pthread.h>

namespace kalmir::vertprob {

class WorkThread {
public:
    WorkThread() = default;
    WorkThread(const WorkThread&) = delete;
    WorkThread& operator=(const WorkThread&) = delete;

    // Starts work() in the thread; false, with nothing started, when no thread
    // can be had. work must stay alive until join().
    template <class Work>
    bool start(Work& work) {
        return start(&call<Work>, &work);
    }

    // Waits for the started work to end.
    void join();

private:
    template <class Work>
    static void* call(void* work) {
        (*static_cast<Work*>(work))();
        return nullptr;
    }

    bool start(void* (*entry)(void*), void* argument);

    pthread_t thread_{};
};

}  // namespace kalmir::vertprob
