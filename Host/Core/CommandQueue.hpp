// Commands posted to the host, waiting for its main loop. Posting is the one host operation an
// add-on may call from another thread, so the queue takes a lock (as CallGate does for its counts,
// since any thread may call and be refused).
#pragma once

#include "Abi/HostAbi.h"

#include <cstddef>
#include <cstdint>
#include <deque>
#include <mutex>
#include <vector>

namespace nordlint::host {

struct QueuedCommand {
    std::uint32_t code = 0;
    std::int32_t version = 0;
    NlHandle parameters = nullptr; // the host's once posted: released after the command ran
    bool silent = false;
};

class CommandQueue {
public:
    CommandQueue() = default;
    ~CommandQueue(); // the parameters of commands that never ran are released
    CommandQueue(const CommandQueue&) = delete;
    CommandQueue& operator=(const CommandQueue&) = delete;

    void Post(const QueuedCommand& command);
    // Every post as the add-on made it, taken or refused, in order; kept until the queue goes.
    void NotePost(const NlPostCommand& asPosted);
    std::vector<NlPostCommand> Posts() const;
    // The oldest command, taken out; false when none waits.
    bool Take(QueuedCommand& command);
    std::size_t Size() const;
    // Drops every waiting command and releases its parameters.
    void Clear();

private:
    mutable std::mutex lock;
    std::deque<QueuedCommand> waiting;
    std::vector<NlPostCommand> posts;
};

} // namespace nordlint::host
