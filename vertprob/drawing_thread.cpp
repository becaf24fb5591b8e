/*
 * Runs work in one joinable pthread; join() is valid once, after start() returned true.
 */
#include "kalmir/vertprob/drawing_thread.h"

namespace kalmir::vertprob {

bool DrawingThread::start(void* (*entry)(void*), void* argument) {
    return pthread_create(&thread_, nullptr, entry, argument) == 0;
}

void DrawingThread::join() {
    (void)pthread_join(thread_, nullptr);
}

}  // namespace kalmir::vertprob
