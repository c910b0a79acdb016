// Load, Save, Add and delete on the real main window with a register of
// 100,000 registrations, and Load of registers from 10,000 to a million.
// Needs a display (run under xvfb-run).
#include <array>
#include <chrono>
#include <optional>
#include <string>

#include <benchmark/benchmark.h>
#include <gtk/gtk.h>

#include "bench/WindowOnRegister.h"
#include "datafiles/DataFileCommands.h"
#include "register/RegisterCommands.h"
#include "shell/Form1.h"

namespace parlune {
namespace {

constexpr int registrations = 100'000;

class RegisterFixture : public benchmark::Fixture {
public:
    void SetUp(benchmark::State&) override
    {
        window_.emplace(parlune::registrations, "");
        form_ = &window_->form();
        loadRegister(*form_);
        settle();
    }

    void TearDown(benchmark::State&) override { window_.reset(); }

protected:
    Form1* form_ = nullptr;

private:
    std::optional<WindowOnRegister> window_;
};

BENCHMARK_DEFINE_F(RegisterFixture, Load)(benchmark::State& state)
{
    // Into empty lists, as the first Load of a session.
    for (auto _ : state) {
        state.PauseTiming();
        form_->List1().clear();
        form_->List2().clear();
        form_->List3().clear();
        settle();
        state.ResumeTiming();
        loadRegister(*form_);
        settle();  // the lists laid out and drawn: the window is usable
    }
    state.counters["items"] = static_cast<double>(form_->List1().count() * 3);
}
BENCHMARK_REGISTER_F(RegisterFixture, Load)->Unit(benchmark::kMillisecond);

BENCHMARK_DEFINE_F(RegisterFixture, Save)(benchmark::State& state)
{
    for (auto _ : state)
        saveRegister(*form_);
}
BENCHMARK_REGISTER_F(RegisterFixture, Save)->Unit(benchmark::kMillisecond);

BENCHMARK_DEFINE_F(RegisterFixture, DeleteThenAddInTheMiddle)(benchmark::State& state)
{
    ListBox& list = form_->List1();
    for (auto _ : state) {
        list.select(registrations / 2);
        deleteSelectedAddress(*form_);
        addRegistration(*form_);
        settle();
        state.PauseTiming();
        deleteSelectedDate(*form_);  // nothing selected: keeps the sizes as they were
        form_->List2().removeAt(form_->List2().count() - 1);
        form_->List3().removeAt(form_->List3().count() - 1);
        state.ResumeTiming();
    }
}
BENCHMARK_REGISTER_F(RegisterFixture, DeleteThenAddInTheMiddle)->Unit(benchmark::kMillisecond);

// Load into empty lists at a register's size, timed two ways: until the
// window answers again (Load returned and every pending event handled),
// and until all three lists have been drawn with their new rows.
class LargeLoadFixture : public benchmark::Fixture {
public:
    void SetUp(benchmark::State& state) override
    {
        window_.emplace(static_cast<int>(state.range(0)), "-" + std::to_string(state.range(0)));
        form_ = &window_->form();
        for (ListBox* list : lists())
            g_signal_connect_after(list->rowsWidget(), "draw",
                                   G_CALLBACK(+[](GtkWidget*, cairo_t*, int* draws) {
                                       ++*draws;
                                       return FALSE;
                                   }),
                                   &draws_[list == &form_->List1() ? 0 : list == &form_->List2() ? 1 : 2]);
    }

    void TearDown(benchmark::State&) override { window_.reset(); }

protected:
    std::array<ListBox*, 3> lists() const { return {&form_->List1(), &form_->List2(), &form_->List3()}; }

    Form1* form_ = nullptr;
    std::array<int, 3> draws_{};

private:
    std::optional<WindowOnRegister> window_;
};

BENCHMARK_DEFINE_F(LargeLoadFixture, Load)(benchmark::State& state)
{
    using clock = std::chrono::steady_clock;
    double answers = 0, drawn = 0;
    for (auto _ : state) {
        for (ListBox* list : lists())
            list->clear();
        settle();
        const std::array<int, 3> before = draws_;
        const auto start = clock::now();
        loadRegister(*form_);
        settle();
        const auto answered = clock::now();
        const auto allDrawn = [&] {
            for (std::size_t i = 0; i < before.size(); ++i)
                if (draws_[i] == before[i])
                    return false;
            return true;
        };
        while (!allDrawn() && clock::now() - answered < std::chrono::seconds(30)) {
            g_main_context_iteration(nullptr, TRUE);
        }
        const auto end = clock::now();
        answers += std::chrono::duration<double, std::milli>(answered - start).count();
        drawn += std::chrono::duration<double, std::milli>(end - start).count();
        state.SetIterationTime(std::chrono::duration<double>(end - start).count());
    }
    state.counters["answers_ms"] = benchmark::Counter(answers, benchmark::Counter::kAvgIterations);
    state.counters["drawn_ms"] = benchmark::Counter(drawn, benchmark::Counter::kAvgIterations);
}
BENCHMARK_REGISTER_F(LargeLoadFixture, Load)
    ->Arg(10'000)->Arg(100'000)->Arg(300'000)->Arg(1'000'000)
    ->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace parlune
