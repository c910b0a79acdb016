// A million registrations per list through the window as a user has them:
// Load pressed, the lists drawn, Save pressed and the three files written
// with their backups; and what the loaded lists cost in memory over the
// lists' own texts and offsets. Run it with a screen reader's events
// listened to as well (bench/with_listener.sh). Needs a display.
#include <array>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>

#include <benchmark/benchmark.h>
#include <gtk/gtk.h>
#include <unistd.h>

#include "bench/WindowOnRegister.h"
#include "shell/Form1.h"

namespace parlune {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr int registrations = 1'000'000;

double millisecondsSince(Clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// Resident memory of this process now, from the kernel.
double residentBytes()
{
    std::ifstream statm("/proc/self/statm");
    double size = 0, resident = 0;
    statm >> size >> resident;
    return resident * static_cast<double>(::sysconf(_SC_PAGESIZE));
}

// A press of a button as the toolkit has it from a click.
void click(wxButton& button)
{
    if (!button.IsEnabled())
        std::abort();
    gtk_button_clicked(GTK_BUTTON(button.GetHandle()));
}

// The window over a register of a million, its backups kept in a folder
// of the benchmark's own, and a count of each list's draws.
class MillionFixture : public benchmark::Fixture {
public:
    void SetUp(benchmark::State&) override
    {
        state_ = fs::temp_directory_path() / ("parlune-bench-state-" + std::to_string(::getpid()));
        ::setenv("XDG_STATE_HOME", state_.c_str(), 1);
        window_.emplace(registrations, "-million");
        form_ = &window_->form();
        // Save is enabled by a delete with nothing selected, as a user may.
        click(form_->Command10());
        settle();
        for (std::size_t i = 0; i < lists().size(); ++i)
            g_signal_connect_after(lists()[i]->GetHandle(), "draw",
                                   G_CALLBACK(+[](GtkWidget*, cairo_t*, int* draws) {
                                       ++*draws;
                                       return FALSE;
                                   }),
                                   &draws_[i]);
    }

    void TearDown(benchmark::State&) override
    {
        window_.reset();
        fs::remove_all(state_);
        ::unsetenv("XDG_STATE_HOME");
    }

protected:
    std::array<ListBox*, 3> lists() const { return {&form_->List1(), &form_->List2(), &form_->List3()}; }

    void emptyLists()
    {
        for (ListBox* list : lists())
            list->clear();
        settle();
    }

    // Load pressed, until the window answers and all three lists have
    // been drawn with their rows.
    void loadAndDraw()
    {
        const std::array<int, 3> before = draws_;
        click(form_->Command4());
        settle();
        const auto allDrawn = [&] {
            for (std::size_t i = 0; i < before.size(); ++i)
                if (draws_[i] == before[i])
                    return false;
            return true;
        };
        const auto answered = Clock::now();
        while (!allDrawn() && Clock::now() - answered < std::chrono::seconds(30))
            g_main_context_iteration(nullptr, TRUE);
    }

    Form1* form_ = nullptr;

private:
    fs::path state_;
    std::optional<WindowOnRegister> window_;
    std::array<int, 3> draws_{};
};

// The first Load of the window, as after start-up: what it holds then over
// what it held with empty lists, against the lists' own bytes.
BENCHMARK_DEFINE_F(MillionFixture, MemoryOfLoad)(benchmark::State& state)
{
    double growth = 0, lists = 0;
    for (auto _ : state) {
        const double before = residentBytes();
        loadAndDraw();
        settle();
        growth = residentBytes() - before;
        lists = 0;
        for (ListBox* list : this->lists())
            lists += static_cast<double>(list->items().textBytes() + list->count() * sizeof(std::size_t));
    }
    state.counters["growth_MB"] = growth / 1e6;
    state.counters["lists_MB"] = lists / 1e6;
    state.counters["over_lists_pct"] = (growth / lists - 1) * 100;
}
BENCHMARK_REGISTER_F(MillionFixture, MemoryOfLoad)->Iterations(1)->Unit(benchmark::kMillisecond);


BENCHMARK_DEFINE_F(MillionFixture, LoadThenSave)(benchmark::State& state)
{
    double load = 0, save = 0;
    for (auto _ : state) {
        emptyLists();
        const auto start = Clock::now();
        loadAndDraw();
        load += millisecondsSince(start);
        const auto saving = Clock::now();
        click(form_->Command2());
        settle();
        save += millisecondsSince(saving);
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
    }
    state.counters["load_ms"] = benchmark::Counter(load, benchmark::Counter::kAvgIterations);
    state.counters["save_ms"] = benchmark::Counter(save, benchmark::Counter::kAvgIterations);
}
BENCHMARK_REGISTER_F(MillionFixture, LoadThenSave)->Iterations(5)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace parlune
