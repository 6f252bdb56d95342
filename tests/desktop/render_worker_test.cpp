// The render worker alone, without windows: what it emits, and in which
// order, for sequences of requests. The signals are taken directly on the
// worker's thread, so the record is the order of emission; inside each slot
// the test asks the worker for its state, which would never return if the
// worker emitted while holding a lock of its own.
//
// A run can be held at its first frame: the worker's thread then waits in
// the slot while the test queues requests, so "a request waiting while a
// run is busy" is a state the test reaches every time, not by luck.

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <vector>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QtTest>
#include <QFile>
#include <QTemporaryDir>
#include <QSignalSpy>

#include "ControlPanel/desktop/render_worker.h"
#include "ControlPanel/run/svg_picture.h"

using namespace velmora;

namespace {

// Every evaluation takes seconds, minutes for a whole run, unless stopped.
const char* const kSlowFormula = "1.0000001^2000000000";

PanelTexts Quick() {
    PanelTexts texts;
    texts.EditRough = "0";
    return texts;
}

PanelTexts Slow() {
    PanelTexts texts = Quick();
    texts.EditRovX = kSlowFormula;
    return texts;
}

std::string Describe(const RenderWorker::Result& R) {
    using S = RunOutcome::Status;
    const RunOutcome::Status s = R.Outcome.status;
    std::string text = s == S::Finished ? "finished " : s == S::Stopped ? "stopped " : "error ";
    text += std::to_string(R.Id);
    if (R.Superseded) text += " superseded";
    return text;
}

// The worker, its record, and the hold.
class Bench {
public:
    Bench() : worker_(500, 500) {
        QObject::connect(
            &worker_, &RenderWorker::Frame, &worker_,
            [this](quint64 Id, const QImage& Picture) {
                worker_.Busy();       // takes the queue's lock
                worker_.ViewState();  // takes the view's lock
                bool hold = false;
                {
                    const std::lock_guard lock(mutex_);
                    events_.push_back("frame " + std::to_string(Id));
                    frames_.push_back(Picture);
                    hold = Id == holdId_ && !held_;
                    if (hold) held_ = true;
                }
                changed_.notify_all();
                if (hold) {
                    std::unique_lock lock(mutex_);
                    changed_.wait_for(lock, holdFor_, [this] { return released_; });
                }
            },
            Qt::DirectConnection);
        QObject::connect(
            &worker_, &RenderWorker::Finished, &worker_,
            [this](const RenderWorker::Result& R) {
                worker_.Busy();
                worker_.ViewState();
                {
                    const std::lock_guard lock(mutex_);
                    events_.push_back(Describe(R));
                    finished_.push_back(R.Id);
                }
                changed_.notify_all();
            },
            Qt::DirectConnection);
    }

    RenderWorker& Worker() { return worker_; }

    // A staged run of the defaults, held at its first frame until Release
    // (or until HoldFor has passed); returns once it is held.
    quint64 StartHeld(std::chrono::milliseconds HoldFor = std::chrono::seconds(20)) {
        {
            const std::lock_guard lock(mutex_);
            holdId_ = lastId_ + 1;
            holdFor_ = HoldFor;
        }
        const quint64 id = Start(Quick(), RenderWorker::Mode::Staged);
        std::unique_lock lock(mutex_);
        changed_.wait_for(lock, std::chrono::seconds(20), [this] { return held_; });
        return held_ ? id : 0;
    }

    quint64 Start(const PanelTexts& Texts, RenderWorker::Mode Mode) {
        const quint64 id = worker_.Start(Texts, Mode);
        const std::lock_guard lock(mutex_);
        lastId_ = id;
        return id;
    }

    quint64 Restore() {
        TDraw3D view;
        SetCanvasSize(view, 500, 500);
        const quint64 id = worker_.Restore(view.Picture);
        const std::lock_guard lock(mutex_);
        lastId_ = id;
        return id;
    }

    void Release() {
        {
            const std::lock_guard lock(mutex_);
            released_ = true;
        }
        changed_.notify_all();
    }

    // Waits until the last request asked for has finished.
    bool WaitForLast() {
        std::unique_lock lock(mutex_);
        return changed_.wait_for(lock, std::chrono::seconds(20), [this] {
            return !finished_.empty() && finished_.back() == lastId_;
        });
    }

    std::vector<std::string> Events() {
        const std::lock_guard lock(mutex_);
        return events_;
    }
    std::vector<QImage> Frames() {
        const std::lock_guard lock(mutex_);
        return frames_;
    }

private:
    RenderWorker worker_;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<std::string> events_;
    std::vector<QImage> frames_;
    std::vector<quint64> finished_;
    quint64 lastId_ = 0;
    quint64 holdId_ = 0;
    std::chrono::milliseconds holdFor_{0};
    bool held_ = false, released_ = false;
};

// Events, then Repeat Count times, then Last.
std::vector<std::string> Then(std::vector<std::string> Events, const std::string& Repeat, int Count,
                              const std::string& Last) {
    Events.insert(Events.end(), Count, Repeat);
    Events.push_back(Last);
    return Events;
}

QString Joined(const std::vector<std::string>& Events) {
    QStringList list;
    for (const std::string& e : Events) list << QString::fromStdString(e);
    return list.join(", ");
}

int CountNotBackground(const QImage& Image) {
    int count = 0;
    const QRgb background = qRgb(255, 255, 230);
    for (int y = 0; y < Image.height(); ++y)
        for (int x = 0; x < Image.width(); ++x) count += Image.pixel(x, y) != background;
    return count;
}

}  // namespace

class RenderWorkerTest : public QObject {
    Q_OBJECT

private slots:
    // Each row is a sequence of requests and what the worker emits for
    // them, in order. Steps: h a staged run held at its first frame
    // (request 1 when first), i an exploring run of quick texts (one frame,
    // at its end), s the same staged, l a slow exploring run, x Stop, r
    // release the held run, R a restore.
    void sequencesOfRequests() {
        const struct Row {
            const char* Name;
            const char* Steps;
            std::vector<std::string> Events;
        } rows[] = {
            {"one exploring run: its frame, then Finished", "i", {"frame 1", "finished 1"}},
            {"a restore: its frame, then Finished", "R", {"frame 1", "finished 1"}},
            {"Stop before any start changes nothing", "xi", {"frame 1", "finished 1"}},
            {"the latest request wins; the one it replaced never runs", "hiir",
             {"frame 1", "stopped 1 superseded", "frame 3", "finished 3"}},
            // The defaults' staged run: a frame at each of its 17 repaints and
            // one at its end.
            {"a superseded staged run sends no frame once it is stopped", "hsr",
             Then({"frame 1", "stopped 1 superseded"}, "frame 2", 18, "finished 2")},
            {"Stop during a run: its picture as far as it was painted", "hxr",
             {"frame 1", "frame 1", "stopped 1"}},
            {"Esc right after Start during a slow run stops the new run too", "hixr",
             {"frame 1", "stopped 1 superseded", "frame 2", "stopped 2"}},
            {"Esc after Start stops a slow run before it begins", "hlxr",
             {"frame 1", "stopped 1 superseded", "frame 2", "stopped 2"}},
            {"a request after Esc runs whole", "hxir",
             {"frame 1", "stopped 1 superseded", "frame 2", "finished 2"}},
        };
        for (const Row& row : rows) {
            Bench bench;
            for (const char* step = row.Steps; *step != '\0'; ++step) {
                switch (*step) {
                    case 'h': QVERIFY2(bench.StartHeld() != 0, row.Name); break;
                    case 'i': bench.Start(Quick(), RenderWorker::Mode::Interactive); break;
                    case 's': bench.Start(Quick(), RenderWorker::Mode::Staged); break;
                    case 'l': bench.Start(Slow(), RenderWorker::Mode::Interactive); break;
                    case 'x': bench.Worker().Stop(); break;
                    case 'r': bench.Release(); break;
                    case 'R': bench.Restore(); break;
                }
            }
            QVERIFY2(bench.WaitForLast(), qPrintable(QString(row.Name) + ": " + Joined(bench.Events())));
            QCOMPARE(Joined(bench.Events()), Joined(row.Events));
            QVERIFY(!bench.Worker().Busy());
        }
    }

    // The frame of a run stopped by Esc is the picture as far as it was
    // painted: more than the first frame, less than the whole surface.
    void aStoppedRunsFrameIsItsPictureSoFar() {
        Bench bench;
        QVERIFY(bench.StartHeld() != 0);
        bench.Worker().Stop();
        bench.Release();
        QVERIFY(bench.WaitForLast());
        const std::vector<QImage> frames = bench.Frames();
        QCOMPARE(frames.size(), size_t(2));
        QCOMPARE(frames[1], frames[0]);  // stopped at the next patch: nothing more painted
        QVERIFY(CountNotBackground(frames[1]) > 0);

        Bench whole;
        whole.Start(Quick(), RenderWorker::Mode::Interactive);
        QVERIFY(whole.WaitForLast());
        QVERIFY(CountNotBackground(whole.Frames().back()) > CountNotBackground(frames[1]));
    }

    // Quit while a run is held and a slow request waits: Quit returns at
    // once (the slow request never runs), and nothing is emitted after the
    // frame that was being shown, not even the held run's Finished.
    void quitWithARequestPending() {
        Bench bench;
        // Held briefly: Quit cannot release it, since it waits for the
        // worker's thread.
        QVERIFY(bench.StartHeld(std::chrono::milliseconds(300)) != 0);
        QVERIFY(bench.Start(Slow(), RenderWorker::Mode::Interactive) != 0);
        QElapsedTimer clock;
        clock.start();
        bench.Worker().Quit();
        QVERIFY2(clock.elapsed() < 5000, qPrintable(QString::number(clock.elapsed())));
        QCOMPARE(Joined(bench.Events()), QString("frame 1"));
        QCOMPARE(bench.Worker().Start(Quick(), RenderWorker::Mode::Interactive), quint64(0));
        QVERIFY(!bench.Worker().Busy());
    }

    // The session's noise is the worker's own and carries on from run to
    // run; a second worker starts as a fresh program does.
    void eachWorkerHasItsOwnNoise() {
        Bench first;
        QCOMPARE(first.Worker().Noise().State(), std::uint64_t(0));
        PanelTexts rough = Quick();
        rough.EditRough = "20";
        first.Start(rough, RenderWorker::Mode::Interactive);
        QVERIFY(first.WaitForLast());
        const std::uint64_t afterOne = first.Worker().Noise().State();
        QVERIFY(afterOne != 0);
        Bench second;
        QCOMPARE(second.Worker().Noise().State(), std::uint64_t(0));
        second.Start(rough, RenderWorker::Mode::Interactive);
        QVERIFY(second.WaitForLast());
        QCOMPARE(second.Worker().Noise().State(), afterOne);
        QCOMPARE(second.Frames().back(), first.Frames().back());
    }

    // The picture's vectors come from the patches of the last run on the
    // view: after a picture is put back they are not that picture's, and
    // only PNG is written; a run that finishes makes them good again.
    void vectorsOnlyOfTheRunThatDrewThePicture() {
        Bench bench;
        QTemporaryDir folder;
        QSignalSpy ended(&bench.Worker(), &RenderWorker::Finished);
        // The export's own end, found by its id: the spy hears every end.
        const auto write = [&](const QString& Name) {
            const quint64 id = bench.Worker().Export(RenderWorker::PictureExport{folder.filePath(Name).toStdString(), ""});
            std::string error = "no end";  // kept when the wait runs out
            (void)QTest::qWaitFor(
                [&] {
                    for (const QList<QVariant>& end : ended)
                        if (const auto result = end.at(0).value<RenderWorker::Result>(); result.Id == id) {
                            error = result.ExportError;
                            return true;
                        }
                    return false;
                },
                20000);
            return error;
        };
        const std::string refused = UnfinishedVectorError(folder.filePath("b.svg").toStdString(), "SVG");
        bench.Start(Quick(), RenderWorker::Mode::Interactive);
        QVERIFY(bench.WaitForLast());
        QCOMPARE(write("a.svg"), std::string());
        QVERIFY(QFile::exists(folder.filePath("a.svg")));
        bench.Restore();
        QVERIFY(bench.WaitForLast());
        QCOMPARE(write("b.svg"), refused);
        QVERIFY(!QFile::exists(folder.filePath("b.svg")));
        QCOMPARE(write("b.png"), std::string());
        bench.Start(Quick(), RenderWorker::Mode::Interactive);
        QVERIFY(bench.WaitForLast());
        QCOMPARE(write("c.pdf"), std::string());
        QVERIFY(QFile::exists(folder.filePath("c.pdf")));
    }
};

QTEST_GUILESS_MAIN(RenderWorkerTest)
#include "render_worker_test.moc"
