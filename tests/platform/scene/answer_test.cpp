// Answers that come later: a routine awaits one, goes on in the poller step of the frame it arrives in, and
// abandons its request when it stops with its component.
#include "platform/scene/answer.h"

#include "tests/platform/scene/scene_fixture.h"

#include <gmock/gmock.h>

#include <string>
#include <vector>

namespace kr::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// A service whose answers the test gives in its poller step, as a network client would.
struct later_service {
    std::vector<answer_source<std::string>> asked;
    std::vector<std::string> to_give;
    int abandoned = 0;

    answer<std::string> ask() {
        auto [a, source] = answer<std::string>::pending([this] { ++abandoned; });
        asked.push_back(source);
        return std::move(a);
    }
    void poll() {
        hook_log.push_back("poll");
        for (std::size_t i = 0; i < to_give.size() && i < asked.size(); ++i) {
            asked[i].deliver(to_give[i]);
        }
        to_give.clear();
    }
};

routine ask_and_note(const recorder& who, later_service& service) {
    const std::string got = co_await service.ask();
    who.note("got " + got + "@" + std::to_string(who.runtime().frame_count()));
    const std::string again = co_await service.ask();
    who.note("got " + again);
}

class answers : public scene_fixture {
  protected:
    void SetUp() override {
        write_scene("other", R"({"objects": [{"name": "O"}]})");
        rt.add_poller([this] { service.poll(); });
        fresh();
    }
    void fresh() {
        load(R"({"objects": [
            {"name": "Root", "components": [{"type": "recorder", "tag": "root", "log_updates": false}],
             "children": [{"name": "R", "components": [{"type": "recorder", "tag": "r"}]}]}]})");
        step();
        take_log();
    }
    recorder& r() { return comp<recorder>("Root/R"); }

    later_service service;
};

TEST_F(answers, a_routine_goes_on_in_the_poller_step_of_the_frame_its_answer_arrives_in) {
    r().start_routine(ask_and_note(r(), service));
    step(3);
    EXPECT_THAT(take_log(), ElementsAre("r.update", "poll", "r.update", "poll", "r.update", "poll"));
    service.to_give = {"satu"};
    step();
    const std::string frame = std::to_string(rt.frame_count());
    EXPECT_THAT(take_log(), ElementsAre("r.update", "poll", "r.got satu@" + frame));
    // The second request, answered in the next frame, ends the routine.
    service.to_give = {"satu", "dua"};
    step();
    EXPECT_THAT(take_log(), ElementsAre("r.update", "poll", "r.got dua"));
    EXPECT_EQ(rt.routines().count(), 0u);
    EXPECT_EQ(service.abandoned, 0);
}

TEST_F(answers, an_answer_there_before_the_routine_awaits_it_goes_on_at_once) {
    auto [a, source] = answer<std::string>::pending([] {});
    source.deliver("sudah");
    source.deliver("lagi");
    auto read = [](const recorder& who, answer<std::string> ready) -> routine {
        const std::string got = co_await ready;
        who.note("got " + got);
    };
    r().start_routine(read(r(), std::move(a)));
    EXPECT_THAT(take_log(), ElementsAre("r.got sudah"));
}

TEST_F(answers, a_routine_that_stops_with_its_component_abandons_its_request_and_never_goes_on) {
    struct stop_case {
        const char* name;
        std::function<void()> stop;
    };
    const stop_case cases[] = {
        {"hidden", [this] { at("Root/R").set_active(false); }},
        {"ancestor hidden", [this] { at("Root").set_active(false); }},
        {"destroyed", [this] { rt.destroy(at("Root/R")); }},
        {"stopped", [this] { r().stop_all_routines(); }},
        {"scene replaced", [this] { rt.load_scene("other"); }},
    };
    for (const stop_case& c : cases) {
        SCOPED_TRACE(c.name);
        service = later_service{};
        fresh();
        r().start_routine(ask_and_note(r(), service));
        step();
        ASSERT_EQ(service.asked.size(), 1u);
        c.stop();
        step();
        EXPECT_EQ(service.abandoned, 1);
        EXPECT_EQ(rt.routines().count(), 0u);
        // A service that answers all the same reaches nobody.
        take_log();
        service.asked[0].deliver("terlambat");
        EXPECT_THAT(take_log(), IsEmpty());
        EXPECT_EQ(service.abandoned, 1);
    }
}

TEST_F(answers, a_service_that_has_forgotten_the_request_is_not_called_back_when_the_routine_stops) {
    r().start_routine(ask_and_note(r(), service));
    service.asked.clear();
    at("Root/R").set_active(false);
    EXPECT_EQ(service.abandoned, 0);
}

} // namespace
} // namespace kr::testing
