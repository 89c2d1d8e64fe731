#include "platform/web/WebEngine.h"

#include <cstdlib>

#include "platform/core/ModuleLibrary.h"
#include "platform/core/RunLoop.h"
#include "platform/foundation/Log.h"
#include "platform/web/EngineModule.h"

namespace web {

Engine& WebEngine::shared() {
    static Engine& engine = []() -> Engine& {
        auto* start = ns::moduleFunction<EngineEntry>(kEngineModule, kEngineEntry);
        EngineHost host;
        host.post = [](std::function<void()> task) { ns::RunLoop::main().post(std::move(task)); };
        host.wakeUp = [] { ns::RunLoop::main().wakeUp(); };
        host.loopWaitsItself = [] { return ns::RunLoop::main().waitsItself(); };
        host.log = [](const std::string& line) { ns::log(ns::LogLevel::Warning, line); };
        Engine& started = start(host);
        ns::RunLoop::main().addPassObserver([&started] { started.pump(); });
        // The loop waits on the engine's descriptors itself: the engine's work then runs on the
        // main thread the moment it is ready, with no other thread in between.
        ns::RunLoop::main().setIdleWaiter(std::make_shared<const ns::RunLoop::IdleWaiter>(
            ns::RunLoop::IdleWaiter{[&started](double seconds) { started.waitIdle(seconds); },
                                    [&started] { started.interruptWait(); }}));
        // The engine is destroyed at exit, after this handler has run: a post from another
        // thread while the process ends must not reach it.
        std::atexit([] { ns::RunLoop::main().setIdleWaiter(nullptr); });
        started.pump();
        return started;
    }();
    return engine;
}

}  // namespace web
