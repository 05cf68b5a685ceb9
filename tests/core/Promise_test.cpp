/*
 * Pins down how promises settle, chain and fail, without threads or timers: callbacks run inside
 * the Resolve or Reject call that settles the promise, or at once if it is already settled. Then,
 * Catch and All each give a new promise that carries the outcome onwards, while Done ends a chain
 * and logs a rejection nobody handles. Copies of a promise share one state, which several tests
 * rely on when they settle the original after passing on a copy.
 */
#include "core/Promise.h"

#include "core/Log.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace quadlo::core {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

// The body is fixed to "{}" so that a test can check it reaches the handler along with the message
// and status.
Error Failure(std::string message, int status = 0)
{
    return Error{std::move(message), status, "{}"};
}

TEST(Promise, SettlesOnceAndIgnoresLaterSettling)
{
    Promise<int> p;
    std::vector<int> seen;
    p.Then([&](int v) { seen.push_back(v); });

    // The return value tells whether this call settled the promise; the two calls after it come
    // too late and must leave the value at 1.
    EXPECT_TRUE(p.Resolve(1));
    EXPECT_FALSE(p.Resolve(2));
    EXPECT_FALSE(p.Reject(Failure("late")));

    EXPECT_TRUE(p.IsResolved());
    EXPECT_THAT(seen, ElementsAre(1));
}

TEST(Promise, CallbackAttachedAfterSettlingRunsAtOnce)
{
    auto p = Promise<std::string>::Resolved("ready");
    std::string seen;
    p.Then([&](const std::string& v) { seen = v; });
    EXPECT_EQ(seen, "ready");

    Error error;
    Promise<void>::Rejected(Failure("gone", 404)).Catch([&](const Error& e) { error = e; });
    EXPECT_EQ(error.message, "gone");
    EXPECT_EQ(error.status, 404);
    EXPECT_EQ(error.body, "{}");
}

TEST(Promise, ChainsValuesAndPromisesInOrder)
{
    Promise<int> first;
    Promise<std::string> inner;
    std::vector<std::string> journal;

    first
        .Then([&](int v) {
            journal.push_back("got " + std::to_string(v));
            return v * 2;
        })
        .Then([&](int v) {
            journal.push_back("doubled " + std::to_string(v));
            // The lambda returns a copy of inner, and the test later resolves the outer variable,
            // so both must refer to the same state. The next step receives the string itself, not
            // the promise.
            return inner;
        })
        .Then([&](const std::string& s) { journal.push_back("inner " + s); })
        .Then([&] { journal.push_back("void step"); });

    first.Resolve(21);
    EXPECT_THAT(journal, ElementsAre("got 21", "doubled 42")); // waits for the inner promise
    inner.Resolve("done");
    EXPECT_THAT(journal, ElementsAre("got 21", "doubled 42", "inner done", "void step"));
}

TEST(Promise, RejectionSkipsThenStepsUntilCatch)
{
    Promise<int> p;
    std::vector<std::string> journal;
    // The rejection passes over both Then steps to Catch. A handler that returns normally turns
    // the chain back to resolved, so end is resolved and its later Then still runs.
    auto end = p.Then([&](int) {
                    journal.push_back("then 1");
                    return 1;
                })
                   .Then([&](int) { journal.push_back("then 2"); })
                   .Catch([&](const Error& e) { journal.push_back("catch " + e.message); });
    end.Then([&] { journal.push_back("after catch"); });

    p.Reject(Failure("timeout"));

    EXPECT_THAT(journal, ElementsAre("catch timeout", "after catch"));
    EXPECT_TRUE(end.IsResolved());
}

TEST(Promise, StepReturningARejectedPromiseFailsTheChain)
{
    Promise<int> p;
    Error error;
    p.Then([](int v) {
         // Both branches must have the type Promise<int> for the conditional to compile. With -1
         // the rejected one is returned, and its error reaches Catch although p itself resolved.
         return v > 0 ? Promise<int>::Resolved(v) : Promise<int>::Rejected(Failure("refused", 400));
     }).Catch([&](const Error& e) { error = e; });

    p.Resolve(-1);

    EXPECT_EQ(error.message, "refused");
    EXPECT_EQ(error.status, 400);
}

TEST(Promise, CatchReturningAValueRecovers)
{
    struct Case {
        bool fail;
        int expected;
    };
    for (const Case k : {Case{false, 7}, Case{true, -1}}) {
        Promise<int> p;
        int seen = 0;
        // On failure the handler's -1 replaces the error; on success the handler is skipped and 7
        // passes through to Then.
        p.Catch([](const Error&) { return -1; }).Then([&](int v) { seen = v; });
        if (k.fail)
            p.Reject(Failure("x"));
        else
            p.Resolve(7);
        EXPECT_EQ(seen, k.expected) << "fail=" << k.fail;
    }
}

TEST(Promise, DoneWithoutErrorHandlerLogsTheRejection)
{
    std::vector<std::string> errors;
    log::Capture capture([&](log::Level level, const std::string& line) {
        // Only error lines are kept, so the single match at the end also proves that the handled
        // rejection and the resolved Done logged none.
        if (level == log::Level::Error)
            errors.push_back(line);
    });

    Promise<int> handled;
    std::string handledBy;
    handled.Done([](int) {}, [&](const Error& e) { handledBy = e.message; });
    handled.Reject(Failure("a"));

    Promise<int> unhandled;
    bool resolvedCalled = false;
    unhandled.Done([&](int) { resolvedCalled = true; });
    unhandled.Reject(Failure("server gone", 503));

    Promise<void>::Resolved().Done();

    EXPECT_EQ(handledBy, "a");
    EXPECT_FALSE(resolvedCalled);
    EXPECT_THAT(errors, ElementsAre(HasSubstr("server gone (status 503)")));
}

TEST(Promise, AllGathersValuesInOrderOrFailsWithTheFirstRejection)
{
    Promise<int> a, b, c;
    std::vector<int> values;
    // The values follow the position in the vector, not the order of settling: 3, 1, 2 arrive in
    // turn and the result is 1, 2, 3.
    All(std::vector{a, b, c}).Then([&](const std::vector<int>& v) { values = v; });
    c.Resolve(3);
    a.Resolve(1);
    EXPECT_THAT(values, IsEmpty());
    b.Resolve(2);
    EXPECT_THAT(values, ElementsAre(1, 2, 3));

    Promise<void> x, y;
    std::string error;
    auto all = All(std::vector{x, y});
    all.Catch([&](const Error& e) { error = e.message; });
    // All fails as soon as y does, while x is still pending; resolving x afterwards must not
    // change the outcome.
    y.Reject(Failure("first"));
    x.Resolve();
    EXPECT_EQ(error, "first");
    EXPECT_TRUE(all.IsRejected());

    bool empty = false;
    // With no members there is nothing left to trigger the result, so All has to be resolved
    // already when it returns.
    All(std::vector<Promise<void>>{}).Then([&] { empty = true; });
    EXPECT_TRUE(empty);
}

} // namespace
} // namespace quadlo::core
