#pragma once

// The tests' server is the project's route server: each test installs handlers per route and
// reads back the requests it received.

#include "server/RouteServer.h"

namespace test {

using FixtureServer = devserver::RouteServer;
using RecordedRequest = devserver::RecordedRequest;
using RouteReply = devserver::RouteReply;

}  // namespace test
