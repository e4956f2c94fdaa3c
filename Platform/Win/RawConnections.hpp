// The WinINet stand-in's side of the raw transport (Control/RawTransport.hpp): the connections of
// one request when the host put the transport in place of the network. They are local sockets to
// a listener made for the request alone; each accepted connection sends the answer and closes.
#pragma once

#include <curl/curl.h>

#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace nlwin::detail {

class RawConnections {
public:
    explicit RawConnections(std::shared_ptr<const std::string> response);
    // After curl let go of the request (its near ends closed): the far ends close and their
    // writers end.
    ~RawConnections();
    RawConnections(const RawConnections&) = delete;
    RawConnections& operator=(const RawConnections&) = delete;

    // Points the request at connections of this object's instead of the network: plain HTTP to
    // the same address, no proxy. False when curl refused an option.
    bool Configure(CURL* easy, const std::string& url);

private:
    // Called by curl once a connection is made, before the request goes out: the far ends of
    // the connections made since are accepted and given the answer.
    static int Connected(void* self, char*, char*, int, int);
    void Answer(int peer);

    std::shared_ptr<const std::string> response;
    std::string plainUrl;
    std::string name; // the listener's, in the abstract namespace of local sockets
    int listener = -1;
    std::vector<int> peers;
    std::vector<std::thread> writers; // for answers larger than a connection holds at once
};

// The connections for a request opened now; null when requests go to the network.
std::unique_ptr<RawConnections> RawConnectionsForRequest();

} // namespace nlwin::detail
