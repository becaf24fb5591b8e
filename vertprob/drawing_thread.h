// SPDX-License-Identifier: MIT
// The second thread a long sample is drawn in. Started with pthread_create,
// which reports every failure (no memory for the stack, no more threads) as
// a status: nothing is thrown and nothing allocated that a failure would have
// to report, so the run then goes on in one thread. Where the system lets
// it, the thread starts on the processors of this one but its own.
#pragma once

#include <pthread.h>

namespace kalmir::vertprob {

class DrawingThread {
public:
    DrawingThread() = default;
    DrawingThread(const DrawingThread&) = delete;
    DrawingThread& operator=(const DrawingThread&) = delete;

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
