#include "Host/Core/CommandQueue.hpp"

#include "GS/MemoryHandle.hpp"

#include <utility>

namespace nordlint::host {

CommandQueue::~CommandQueue() {
    Clear();
}

void CommandQueue::Post(const QueuedCommand& command) {
    std::lock_guard<std::mutex> guard(lock);
    waiting.push_back(command);
}

void CommandQueue::NotePost(const NlPostCommand& asPosted) {
    std::lock_guard<std::mutex> guard(lock);
    posts.push_back(asPosted);
}

std::vector<NlPostCommand> CommandQueue::Posts() const {
    std::lock_guard<std::mutex> guard(lock);
    return posts;
}

bool CommandQueue::Take(QueuedCommand& command) {
    std::lock_guard<std::mutex> guard(lock);
    if (waiting.empty())
        return false;
    command = waiting.front();
    waiting.pop_front();
    return true;
}

std::size_t CommandQueue::Size() const {
    std::lock_guard<std::mutex> guard(lock);
    return waiting.size();
}

void CommandQueue::Clear() {
    std::deque<QueuedCommand> dropped;
    {
        std::lock_guard<std::mutex> guard(lock);
        // Swapped out under the lock but released after it, so Post need not wait.
        dropped.swap(waiting);
    }
    for (auto& c : dropped)
        BMKillHandle(c.parameters);
}

} // namespace nordlint::host
