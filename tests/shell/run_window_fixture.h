// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright the Quillstead developers
// What the tests of the run's windows share: a stand-in for the main dialog's boxes, a
// stand-in for the main window around the prompts, and a rig that holds a real session
// over the real file system in a temporary folder, the GUI host and a real runner. The rig
// closes the host before it joins the runner, as the main window must. GUI thread only.
#pragma once

#include <array>
#include <atomic>
#include <filesystem>
#include <memory>
#include <string>

#include <QCoreApplication>
#include <QThread>
#include <QWidget>

#include "engine/comparison_runner.h"
#include "engine/session.h"
#include "gui/common/prompt_context.h"
#include "gui/run/gui_host.h"
#include "platform/clock.h"
#include "platform/real_file_system.h"
#include "support/temp_tree.h"

namespace qs::test {

// The three boxes as plain texts; counts the calls that came from another thread than
// the window thread (there should be none).
class TestBoxes : public BoxAccess {
  public:
    std::string ReadBoxText(Box box) override {
        Note();
        return texts[Index(box)];
    }
    void WriteBoxText(Box box, const std::string& text) override {
        Note();
        texts[Index(box)] = text;
    }
    void SelectBoxText(Box box) override {
        Note();
        ++selections[Index(box)];
    }
    void UpdateMruLists() override {
        Note();
        ++mruUpdates;
    }

    std::array<std::string, 3> texts{"", "", "*.*"};
    std::array<int, 3> selections{};
    int mruUpdates = 0;
    int calls = 0;
    int foreignCalls = 0;

    static std::size_t Index(Box box) { return static_cast<std::size_t>(box); }

  private:
    void Note() {
        ++calls;
        if (QThread::currentThread() != QCoreApplication::instance()->thread()) {
            ++foreignCalls;
        }
    }
};

// The main window as the prompts and the status window see it.
class TestMainWindow : public PromptContext {
  public:
    TestMainWindow() : main_(std::make_unique<QWidget>()) {
        main_->setObjectName(QStringLiteral("mainWindow"));
        main_->setGeometry(100, 80, 640, 480);
    }

    QWidget* MainWindow() const override { return main_.get(); }
    QWidget* StatusWindow() const override { return status; }
    bool WindowMinimised() const override { return minimised; }
    void RestoreMainWindow() override {
        ++restores;
        minimised = false;
    }
    bool StayOnTop() const override { return stayOnTop; }
    void ToggleStayOnTop() override { stayOnTop = !stayOnTop; }

    QWidget* status = nullptr;
    bool minimised = false;
    bool stayOnTop = false;
    int restores = 0;

  private:
    std::unique_ptr<QWidget> main_;
};

// A session over `dir`, with the GUI host over the test boxes and a runner.
struct RunRig {
    RunRig() : session(files, clock, dir.Path()), host(boxes, window), runner(session, host) {
        boxes.texts[TestBoxes::Index(Box::Source)] = dir / "source/";
        boxes.texts[TestBoxes::Index(Box::Target)] = dir / "target/";
        dir.MakeDir("source");
        dir.MakeDir("target");
    }
    ~RunRig() {
        host.Close();
        runner.Stop();
        runner.Join();
    }

    // A pair of equal sparse files of `size` bytes, named `name` on both sides.
    void MakeSparsePair(const std::string& name, std::uintmax_t size) const {
        for (const char* side : {"source/", "target/"}) {
            dir.WriteFile(std::string(side) + name, "");
            std::filesystem::resize_file(dir / (std::string(side) + name), size);
        }
        CopyTimesAndModes(dir / "source", dir / "target");
    }

    TempDir dir;
    RealFileSystem files;
    RealClock clock;
    Session session;
    TestBoxes boxes;
    TestMainWindow window;
    GuiHost host;
    ComparisonRunner runner;
};

}  // namespace qs::test
