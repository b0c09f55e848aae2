// The sharing protocol's routes under "/nuvra/", tried top to bottom on a request's decoded path.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "share_server/request_head.h"

// What one route handler gets: the socket to answer on, the request and the root taken for it.
struct RouteCall
{
    int socket;
    const ShareRequest& request;
    const std::string& root;
};

// One row of the route table: an exact path, or a prefix when prefix is set.
struct ShareRoute
{
    std::string_view path;
    bool prefix;
    void (*handler)(const RouteCall& call);
};

// Any thread. Answers the request by the first route whose path matches; 404 "unknown" when none does.
void dispatchRoute(const RouteCall& call);

// Any thread. The pictures below a collection folder that a client can fetch back, in the order
// listImagesRecursive gives: names it could not ask for again and links leading out are left out.
std::vector<std::string> fetchablePhotos(const std::string& folder);

// Any thread. The bodies of the listing routes; names a client could not ask for again are left out.
std::string collectionsListing(const std::string& root);
std::string photoListing(const std::string& folder);
std::string trackListing(const std::string& albumFolder);
