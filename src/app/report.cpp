/*
 * Plays levels headlessly with the autoplay player and gathers what happened in each run.
 * runReport either hands over to campaign, which goes from level to level in one session, or makes
 * a job of each skill, level and seed and spreads them over forked workers. A job's LevelRun comes
 * back as JSON, so toJson and levelRunFromJson have to agree on their keys. In both modes
 * playToEnd steps the session frame by frame, lets RunWatch observe the scene after each frame,
 * and fills in the run once the level is decided or its time is up.
 */
#include "app/report.h"

#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <map>
#include <set>

#include "app/headless.h"
#include "finale/finish_controller.h"
#include "flow/level_manager.h"
#include "flow/progress_keys.h"
#include "flow/state_manager.h"
#include "game/register_game.h"
#include "gates/gate.h"
#include "platform/object.h"
#include "platform/registry.h"
#include "platform/runtime.h"
#include "platform/scene.h"
#include "platform/scenedata.h"
#include "platform/store.h"
#include "shooting/game_controller.h"
#include "shooting/object_pool.h"

namespace sawline {

using nlohmann::json;

namespace {

using WallClock = std::chrono::steady_clock;

// The second field of statm counts resident pages, hence the page size. Gives 0 where the file
// cannot be read.
double residentMb() {
    std::ifstream statm("/proc/self/statm");
    long pages = 0, resident = 0;
    if (!(statm >> pages >> resident)) return 0.0;
    return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE)) /
           (1024.0 * 1024.0);
}

// Watches a run for the report: what the game did, read after every frame. The report is a
// tool and may read the game's components; the player it watches may not.
class RunWatch {
  public:
    // Call before a level's first observe. Clearing scene_ makes that call run watch, which
    // rebuilds the gate and saw lists, so they are not cleared here.
    void newLevel() {
        scene_ = nullptr;
        cubes_ = 0;
        shots_ = 0;
        visited_ = false;
        failed_ = false;
        passed_ = json::object();
        startMoney_.reset();
    }

    // Works by comparing each object with its state at the previous call, so it has to run after
    // every frame; an object switched on and off again between two calls goes unnoticed.
    void observe(Scene& scene) {
        // An address alone could not tell a new scene from an old one at the same place; anchor_
        // turns null when the old scene's first root is gone.
        if (&scene != scene_ || !anchor_.get()) watch(scene);
        GameController* gc = GameController::instance.get();
        StateManager* state = StateManager::Instance(scene);
        const bool running = state && state->gameState == GameState::OnStart;
        if (gc) {
            // Taken on the first running frame and kept until newLevel, so `earned` leaves out the
            // money the player brought along.
            if (running && !startMoney_) startMoney_ = gc->money;
            // Keeps the highest value seen, so a later reset of the counter loses nothing.
            cubes_ = std::max(cubes_, gc->mediumStateCubeTextValue);
            if (gc->mediumState) visited_ = true;
            if (visited_ && gc->tryHardertText && gc->tryHardertText->activeInHierarchy())
                failed_ = true;
        }
        for (WatchedGate& g : gates_) {
            const Object* o = g.object.get();
            const bool active = o && o->activeInHierarchy();
            // A gate counts as passed when it goes from active to inactive while the level runs. A
            // destroyed gate reads as inactive too, and gates switched off outside OnStart are
            // left out.
            if (g.active && !active && running) {
                const std::string kind = Codec<doorTypes>::dump(g.kind).get<std::string>();
                passed_[kind] = passed_.value(kind, 0) + 1;
            }
            g.active = active;
        }
        // Saws are roots made from the guns' saw templates, reused once switched off. Roots
        // are appended as saws are made; a shorter list (something destroyed) is read afresh.
        const std::vector<Object*>& roots = scene.roots();
        if (roots.size() < rootsSeen_) {
            saws_.clear();
            rootsSeen_ = 0;
        }
        for (; rootsSeen_ < roots.size(); ++rootsSeen_) {
            Object* root = roots[rootsSeen_];
            // Entered as inactive, so a saw that is already on is counted by the loop below in
            // this same frame.
            if (sawNames_.count(root->name())) saws_.push_back({Ref<Object>(root), false});
        }
        for (WatchedSaw& saw : saws_) {
            const Object* o = saw.object.get();
            const bool active = o && o->activeSelf();
            // Only the change from off to on counts, so one pooled saw fired three times gives
            // three shots.
            if (active && !saw.active) ++shots_;
            saw.active = active;
        }
    }

    // Reads money and score from the live game, so call it while the played level's scene still
    // stands.
    void fill(LevelRun& run, Scene& scene) const {
        GameController* gc = GameController::instance.get();
        run.money = gc ? gc->money : 0.0f;
        // Stays 0 when the level never reached OnStart.
        run.earned = startMoney_ ? run.money - *startMoney_ : 0.0f;
        run.gates = passed_;
        run.cubes = cubes_;
        run.station = !visited_ ? "skipped" : failed_ ? "failure" : "success";
        const FinishController* finish = scene.findComponent<FinishController>();
        // -1 marks a scene without a FinishController, as distinct from a score of 0.
        run.score = finish ? finish->currentScore : -1;
        run.shots = shots_;
    }

  private:
    // The Ref reads as null once the gate's object is destroyed, and `active` is the state at the
    // last look.
    struct WatchedGate {
        Ref<Object> object;
        doorTypes kind;
        bool active;
    };
    struct WatchedSaw {
        Ref<Object> object;
        bool active;
    };

    // Rebuilds what depends on the scene's objects. The counters are left alone because they
    // belong to the level, and rootsSeen_ goes to 0 so that observe scans all roots of the new
    // scene.
    void watch(Scene& scene) {
        scene_ = &scene;
        anchor_ = scene.roots().empty() ? Ref<Object>() : Ref<Object>(scene.roots().front());
        gates_.clear();
        saws_.clear();
        sawNames_.clear();
        rootsSeen_ = 0;
        for (Component* c : scene.components()) {
            if (!c->alive()) continue;
            // Storing the present state keeps a gate that is inactive from the start from counting
            // as passed.
            if (auto* g = dynamic_cast<Gate*>(c))
                gates_.push_back(
                    {Ref<Object>(&g->object()), g->types, g->object().activeInHierarchy()});
            // observe recognises saws by name alone, so the names of all the pool's templates are
            // collected here; the set folds duplicates.
            if (auto* pool = dynamic_cast<ObjectPool*>(c)) {
                for (const Ref<Object>& t : pool->bulletPrefabList)
                    if (t) sawNames_.insert(t->name());
                for (const Ref<Object>* t :
                     {&pool->bulletPrefab, &pool->bulletPrefabTwo, &pool->bulletPrefabThree})
                    if (*t) sawNames_.insert((*t)->name());
            }
        }
    }

    // Only compared, never read through, so it may outlast its scene.
    const Scene* scene_ = nullptr;
    Ref<Object> anchor_;
    std::vector<WatchedGate> gates_;
    std::set<std::string> sawNames_;
    std::vector<WatchedSaw> saws_;
    std::size_t rootsSeen_ = 0;
    int cubes_ = 0;
    int shots_ = 0;
    bool visited_ = false;
    bool failed_ = false;
    json passed_ = json::object();
    // Empty until the level runs, which is not the same as starting with 0 money.
    std::optional<float> startMoney_;
};

// A missing scene or StateManager reads as None, so callers need no check of their own.
GameState stateOf(Scene* scene) {
    StateManager* state = scene ? StateManager::Instance(*scene) : nullptr;
    return state ? state->gameState : GameState::None;
}

// The game and the player get the same seed, so a single number stands for both in the results.
HeadlessOptions sessionOptions(const ReportOptions& o, std::uint64_t seed, float skill,
                               bool playOn) {
    HeadlessOptions h;
    h.contentRoot = o.contentRoot;
    h.scene = o.scene;
    h.seed = seed;
    h.frames = 0;
    AutoplayOptions a;
    a.skill = skill;
    a.strategy = o.strategy;
    a.seed = seed;
    a.playOn = playOn;
    h.autoplay = a;
    return h;
}

void progressBar(bool show, std::size_t done, std::size_t total, const char* what) {
    if (!show || total == 0) return;
    const int width = 30;
    // Whole-number division: 7 of 20 fills 10 of the 30 places.
    const int filled = static_cast<int>(width * done / total);
    // The precisions cut both fixed strings to length, so `width` must not exceed theirs. The
    // carriage return redraws the same line until the last job ends it.
    std::fprintf(stderr, "\r[%.*s%.*s] %zu/%zu %s", filled, "##############################",
                 width - filled, "..............................", done, total, what);
    if (done == total) std::fputc('\n', stderr);
    std::fflush(stderr);
}

// Runs `count` jobs in up to `jobs` worker processes; each job's answer is one JSON value.
std::vector<json> inWorkers(int jobs, std::size_t count,
                            const std::function<json(std::size_t)>& job,
                            const std::function<void(std::size_t)>& done) {
    // Each answer is stored under its job's index, so the order does not depend on which worker
    // finishes first. A job that fails to start or to answer gets an object with an "error" key
    // instead.
    std::vector<json> answers(count);
    // With one job at a time everything runs in this process, so a crash in a job ends the whole
    // report.
    if (jobs <= 1) {
        for (std::size_t i = 0; i < count; ++i) {
            answers[i] = job(i);
            done(i);
        }
        return answers;
    }
    // The parent's side of a running job: the read end of its pipe and the part of the answer
    // received so far.
    struct Worker {
        pid_t pid;
        int fd;
        std::size_t job;
        std::string text;
    };
    std::vector<Worker> active;
    std::size_t next = 0;
    // fork copies unwritten output along with the process; flushed now, it cannot be printed again
    // by a child.
    std::fflush(nullptr);
    while (next < count || !active.empty()) {
        while (next < count && static_cast<int>(active.size()) < jobs) {
            int fds[2];
            if (pipe(fds) != 0) {
                answers[next] = {{"error", "cannot start a worker (pipe)"}};
                done(next++);
                continue;
            }
            pid_t pid = fork();
            // The child starts with a copy of all memory, so the job needs no packing; only its
            // answer has to travel back.
            if (pid == 0) {
                close(fds[0]);
                std::string text = job(next).dump();
                std::size_t off = 0;
                // A write may take fewer bytes than offered, so it is repeated until all are out.
                // After an error the text stays cut short and the parent's parse rejects it.
                while (off < text.size()) {
                    ssize_t n = write(fds[1], text.data() + off, text.size() - off);
                    if (n <= 0) break;
                    off += static_cast<std::size_t>(n);
                }
                close(fds[1]);
                // Leaves without running the exit handlers and static destructors inherited from
                // the parent.
                _exit(0);
            }
            // While the parent held this end open, reading would never reach the end of the file
            // after the child is done.
            close(fds[1]);
            if (pid < 0) {
                close(fds[0]);
                answers[next] = {{"error", "cannot start a worker (fork)"}};
                done(next++);
                continue;
            }
            active.push_back({pid, fds[0], next++, {}});
        }
        // Built anew each round so that polls[i] belongs to active[i].
        std::vector<pollfd> polls;
        for (const Worker& w : active)
            polls.push_back({w.fd, POLLIN, 0});
        // Waits without a time limit; a call interrupted by a signal is simply repeated.
        if (poll(polls.data(), polls.size(), -1) < 0) continue;
        // Goes backwards because finished workers are erased on the way: the entries still to be
        // visited keep their places and their match in `polls`.
        for (std::size_t i = active.size(); i-- > 0;) {
            // A pipe closed by its writer may report only POLLHUP, which has to lead to the read
            // that finds the end.
            if (!(polls[i].revents & (POLLIN | POLLHUP | POLLERR))) continue;
            char buf[4096];
            ssize_t n = read(active[i].fd, buf, sizeof(buf));
            // One piece per round, so an answer of 10000 bytes takes at least three reads and
            // other workers are served in between.
            if (n > 0) {
                active[i].text.append(buf, static_cast<std::size_t>(n));
                continue;
            }
            close(active[i].fd);
            int status = 0;
            // Collects the exit status, without which the finished child would remain as a zombie.
            waitpid(active[i].pid, &status, 0);
            // With exceptions turned off, unreadable text gives a discarded value, which is
            // treated like a crash or a non-zero exit.
            json answer = json::parse(active[i].text, nullptr, false);
            if (answer.is_discarded() || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
                answer = {{"error", "a worker stopped without an answer"}};
            answers[active[i].job] = std::move(answer);
            done(active[i].job);
            active.erase(active.begin() + static_cast<std::ptrdiff_t>(i));
        }
    }
    return answers;
}

// Plays from the session's current state until the level ends or time runs out.
bool playToEnd(HeadlessSession& session, RunWatch& watch, const ReportOptions& options,
               LevelRun& run) {
    Runtime& runtime = session.runtime();
    // A campaign's session runs on from level to level, so time and frames are taken as
    // differences. The limit uses the runtime's clock; wall time serves only frameMs.
    const double startTime = runtime.clock().timePrecise();
    const std::uint64_t startFrame = session.frames();
    const auto wallStart = WallClock::now();
    while (true) {
        session.frame();
        Scene* scene = runtime.scene();
        // False means the run was not filled in.
        if (!scene) return false;
        watch.observe(*scene);
        const GameState state = stateOf(scene);
        const double elapsed = runtime.clock().timePrecise() - startTime;
        // The state goes before the time limit: a win on the very frame that exceeds it is still a
        // win.
        if (state == GameState::OnWin || state == GameState::OnLose ||
            elapsed > options.maxSeconds) {
            run.won = state == GameState::OnWin;
            run.end = run.won ? "win" : state == GameState::OnLose ? "loss" : "timeout";
            run.frames = session.frames() - startFrame;
            run.seconds = elapsed;
            watch.fill(run, *scene);
            const double wall = std::chrono::duration<double>(WallClock::now() - wallStart).count();
            // Mean real time per frame: 3 seconds over 1500 frames are 2 ms.
            run.frameMs = run.frames ? wall * 1000.0 / static_cast<double>(run.frames) : 0.0;
            return true;
        }
    }
}

// Lists new and changed keys with their later values: {a:1, b:2} followed by {a:1, b:3, c:4} gives
// {b:3, c:4}. Removed keys do not show.
json storeChanges(const json& before, const json& after) {
    json out = json::object();
    for (auto it = after.begin(); it != after.end(); ++it)
        if (!before.contains(it.key()) || before[it.key()] != it.value()) out[it.key()] = *it;
    return out;
}

// Turns the inclusive range counted from 1 into indices from 0, so levels 3 to 5 become 2, 3, 4. A
// lastLevel of 0 or less means the scene's last level. An empty result comes with `error` set,
// since a valid range holds at least one level.
std::vector<int> levelIndices(const ReportOptions& o, int count, std::string& error) {
    const int last = o.lastLevel > 0 ? o.lastLevel : count;
    if (o.firstLevel < 1 || last > count || o.firstLevel > last) {
        error = "levels " + std::to_string(o.firstLevel) + "-" + std::to_string(last) +
                " are outside the scene's levels 1-" + std::to_string(count);
        return {};
    }
    std::vector<int> out;
    for (int l = o.firstLevel; l <= last; ++l)
        out.push_back(l - 1);
    return out;
}

// Uses a single session for all steps, so each level starts from what the last one left in the
// store. Only the first skill and the first seed are played.
ReportResult campaign(const ReportOptions& options) {
    ReportResult result;
    std::string error;
    const float skill = options.skills.empty() ? 1.0f : options.skills.front();
    const std::uint64_t seed = options.seeds.empty() ? 1 : options.seeds.front();
    std::unique_ptr<HeadlessSession> session =
        HeadlessSession::open(sessionOptions(options, seed, skill, true), error);
    if (!session) {
        result.exitCode = 1;
        result.error = error;
        return result;
    }
    Runtime& runtime = session->runtime();
    RunWatch watch;
    for (int step = 0; step < options.campaign; ++step) {
        LevelRun run;
        run.seed = seed;
        run.skill = skill;
        // The store says which level comes next; it is read before playing because the run itself
        // can change it.
        run.level = runtime.store().getInt(keys::kLevelText, 1);
        run.levelIndex = runtime.store().getInt(keys::kLevel, 0);
        const json before = storeSummary(runtime.store());
        watch.newLevel();
        if (!playToEnd(*session, watch, options, run)) break;
        GameController* gc = GameController::instance.get();
        if (gc)
            run.upgrades = {{"fireRate", gc->fireRate},
                            {"range", gc->range},
                            {"pressFireRate", gc->pressFireRate},
                            {"pressRange", gc->pressRange},
                            {"pressBuySaw", gc->pressBuySaw}};
        run.storeChanges = storeChanges(before, storeSummary(runtime.store()));
        run.memoryMb = residentMb();
        result.runs.push_back(run);
        progressBar(options.progress, result.runs.size(),
                    static_cast<std::size_t>(options.campaign), "levels");
        // A timeout stops the campaign as well. The runs so far, this one included, stay in the
        // result.
        if (!run.won) {
            result.error = "level " + std::to_string(run.level) + " ended in a " + run.end +
                           "; the campaign stops there";
            break;
        }
        // The player taps Next; play on until the next level's scene shows.
        const Scene* played = runtime.scene();
        // A reference to a root of the finished level; it turns null when that scene is taken
        // down, which is the sign that the player has moved on. The wait ends after 600 frames.
        Ref<Object> old(played && !played->roots().empty() ? played->roots().front() : nullptr);
        for (int f = 0; f < 60 * 10 && old.get(); ++f)
            session->frame();
        if (old.get()) {
            result.error = "the player found no way to the next level after level " +
                           std::to_string(run.level);
            break;
        }
    }
    return result;
}

}  // namespace

json toJson(const LevelRun& r) {
    json j = {{"level", r.level},     {"levelIndex", r.levelIndex},
              {"seed", r.seed},       {"skill", r.skill},
              {"won", r.won},         {"end", r.end},
              {"frames", r.frames},   {"seconds", r.seconds},
              {"money", r.money},     {"earned", r.earned},
              {"gates", r.gates},     {"cubes", r.cubes},
              {"station", r.station}, {"score", r.score},
              {"shots", r.shots},     {"storeChanges", r.storeChanges},
              {"frameMs", r.frameMs}};
    // Only campaign fills in `upgrades`, so this also decides whether memoryMb is written.
    if (!r.upgrades.empty()) {
        j["upgrades"] = r.upgrades;
        j["memoryMb"] = r.memoryMb;
    }
    return j;
}

// Missing keys fall back to defaults, so a single level's result, written without upgrades and
// memoryMb, reads back with an empty object and 0.
LevelRun levelRunFromJson(const json& j) {
    LevelRun r;
    r.level = j.value("level", 0);
    r.levelIndex = j.value("levelIndex", 0);
    r.seed = j.value("seed", std::uint64_t{0});
    r.skill = j.value("skill", 1.0f);
    r.won = j.value("won", false);
    r.end = j.value("end", "");
    r.frames = j.value("frames", std::uint64_t{0});
    r.seconds = j.value("seconds", 0.0);
    r.money = j.value("money", 0.0f);
    r.earned = j.value("earned", 0.0f);
    r.gates = j.value("gates", json::object());
    r.cubes = j.value("cubes", 0);
    r.station = j.value("station", "");
    r.score = j.value("score", -1);
    r.shots = j.value("shots", 0);
    r.storeChanges = j.value("storeChanges", json::object());
    r.upgrades = j.value("upgrades", json::object());
    r.memoryMb = j.value("memoryMb", 0.0);
    r.frameMs = j.value("frameMs", 0.0);
    return r;
}

// Opens a whole session just to look at the LevelManager. Returns -1 with `error` set on failure;
// a count of 0 is passed on and is turned down later by levelIndices.
int levelCount(const std::filesystem::path& contentRoot, const std::string& scene,
               std::string& error) {
    HeadlessOptions h;
    h.contentRoot = contentRoot;
    h.scene = scene;
    std::unique_ptr<HeadlessSession> session = HeadlessSession::open(h, error);
    if (!session) return -1;
    Scene* s = session->runtime().scene();
    const LevelManager* manager = s ? s->findComponent<LevelManager>() : nullptr;
    if (!manager) {
        error = "scene " + scene + " has no LevelManager, so it has no levels to report";
        return -1;
    }
    return static_cast<int>(manager->levels.size());
}

// `levelIndex` counts from 0, while the run's `level` counts from 1. If the session does not open,
// the run holds only these inputs and `error` says why.
LevelRun playLevel(const ReportOptions& options, int levelIndex, std::uint64_t seed, float skill,
                   std::string& error) {
    LevelRun run;
    run.level = levelIndex + 1;
    run.levelIndex = levelIndex;
    run.seed = seed;
    run.skill = skill;
    HeadlessOptions h = sessionOptions(options, seed, skill, false);
    h.prepareStore = [levelIndex](KeyValueStore& store) { selectLevel(store, levelIndex); };
    std::unique_ptr<HeadlessSession> session = HeadlessSession::open(h, error);
    if (!session) return run;
    // Taken once the session is open, so that what opening it put into the store does not show up
    // as a change made by the run.
    const json before = storeSummary(session->runtime().store());
    RunWatch watch;
    watch.newLevel();
    playToEnd(*session, watch, options, run);
    run.storeChanges = storeChanges(before, storeSummary(session->runtime().store()));
    return run;
}

ReportResult runReport(const ReportOptions& options) {
    ReportResult result;
    const auto start = WallClock::now();
    // Every return goes through here, so wallSeconds is set on errors too. It also has to come
    // after campaign's result has replaced `result`, which would overwrite the time.
    auto finish = [&]() -> ReportResult& {
        result.wallSeconds = std::chrono::duration<double>(WallClock::now() - start).count();
        return result;
    };
    if (options.seeds.empty() || options.skills.empty()) {
        result.exitCode = 1;
        result.error = "--seeds and --skills need at least one value each";
        return finish();
    }
    std::string error;
    const int count = levelCount(options.contentRoot, options.scene, error);
    if (count < 0) {
        result.exitCode = 1;
        result.error = error;
        return finish();
    }
    if (options.campaign > 0) {
        result = campaign(options);
        return finish();
    }
    const std::vector<int> levels = levelIndices(options, count, error);
    if (levels.empty()) {
        result.exitCode = 1;
        result.error = error;
        return finish();
    }
    struct Job {
        int level;
        std::uint64_t seed;
        float skill;
    };
    std::vector<Job> jobs;
    // Fixes the order of the report: the seeds of one level stand together, then the levels, then
    // the skills. Two skills, ten levels and three seeds make 60 jobs.
    for (float skill : options.skills)
        for (int level : levels)
            for (std::uint64_t seed : options.seeds)
                jobs.push_back({level, seed, skill});
    std::size_t finished = 0;
    // The first callback may run in a forked child, where changes to captured variables are lost,
    // so even its error travels in the JSON. The second is called in this process and can keep a
    // plain counter.
    std::vector<json> answers = inWorkers(
        options.jobs, jobs.size(),
        [&](std::size_t i) {
            std::string problem;
            LevelRun run = playLevel(options, jobs[i].level, jobs[i].seed, jobs[i].skill, problem);
            if (!problem.empty()) return json{{"error", problem}};
            return toJson(run);
        },
        [&](std::size_t) { progressBar(options.progress, ++finished, jobs.size(), "runs"); });
    for (const json& a : answers) {
        // One failed job discards all runs; the error reported is the first in job order, not in
        // time.
        if (a.contains("error")) {
            result.exitCode = 1;
            result.error = a["error"].get<std::string>();
            result.runs.clear();
            return finish();
        }
        result.runs.push_back(levelRunFromJson(a));
    }
    return finish();
}

}  // namespace sawline
