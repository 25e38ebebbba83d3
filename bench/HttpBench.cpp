// The HTTP client's share of a frame: one Update with transfers held open by a peer that never
// answers (what a frame pays while the analytics service is down), and with none in flight.

#include <memory>
#include <vector>

#include <benchmark/benchmark.h>

#include "Platform/Http/HttpClient.h"

#include "../tests/LocalHttpServer.h"

namespace {

void BM_HttpUpdateWithStalledTransfers(benchmark::State& state) {
    LocalHttpServer server;
    server.Stall("/stall");
    server.Start();
    Platform::HttpClient client;
    std::vector<std::shared_ptr<Platform::WebRequest>> requests;
    for (int i = 0; i < state.range(0); ++i) {
        requests.push_back(
            client.Send({.method = Platform::HttpMethod::Post, .url = server.Url("/stall"), .body = "data=%7B%7D"}));
    }
    for (auto _ : state) client.Update();
    state.counters["in_flight"] = double(client.InFlightCount());
}
BENCHMARK(BM_HttpUpdateWithStalledTransfers)->Arg(0)->Arg(1)->Arg(8);

}  // namespace
