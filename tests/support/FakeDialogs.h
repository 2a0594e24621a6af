#pragma once

#include "platform/dialogs/Dialogs.h"

#include <QString>
#include <QWidget>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

// Records every alert and file chooser instead of showing it.
//
// Sheets (warning and information) stay open until the test dismisses them, unless
// `dismissSheetsAtOnce`; modal alerts return at once, after running `whileAlertIsShown` as events
// delivered by their nested event loop would. Choosers are answered at once with `nextChoice`
// (nothing: the user cancels), or, with `answerChoosersAtOnce` off, wait for answerChooser().
class FakeDialogs : public Dialogs {
public:
    enum class Kind { warningSheet, informationSheet, warningAlert };
    struct Alert {
        Kind kind;
        QWidget* window;
        QString message;
        QString informativeText;
        Dismissed dismissed; // until the sheet is dismissed
    };
    struct Chooser {
        QWidget* window;
        bool save;
        FileChoice choice;
        FileChosen done; // until answered
        std::shared_ptr<QWidget> accessory; // what a save chooser was given to show
    };

    FakeDialogs() = default;
    // Also logs "alert: <message>", "dialog: open <suffix>" and "dialog: save <suffix>" to `log`.
    explicit FakeDialogs(std::vector<std::string>& log)
        : log_(&log)
    {
    }

    void showWarningSheet(
        QWidget* window, const QString& message, const QString& informativeText, Dismissed dismissed) override
    {
        sheet(Kind::warningSheet, window, message, informativeText, std::move(dismissed));
    }
    void showInformationSheet(
        QWidget* window, const QString& message, const QString& informativeText, Dismissed dismissed) override
    {
        sheet(Kind::informationSheet, window, message, informativeText, std::move(dismissed));
    }
    void runWarningAlert(QWidget* parent, const QString& message, const QString& informativeText) override
    {
        record("alert: " + message.toStdString());
        alerts.push_back({ Kind::warningAlert, parent, message, informativeText, {} });
        if (whileAlertIsShown)
            whileAlertIsShown();
    }
    void chooseFileToOpen(QWidget* window, const FileChoice& choice, FileChosen done) override
    {
        chooser(window, false, choice, std::move(done), nullptr);
    }
    void chooseFileToSave(QWidget* window, const FileChoice& choice, FileChosen done, QWidget* accessory) override
    {
        chooser(window, true, choice, std::move(done), accessory);
    }

    // The user presses OK on the last sheet shown.
    void dismissLastSheet()
    {
        ASSERT_FALSE(sheets.empty()) << "no sheet was shown";
        if (auto dismissed = std::exchange(sheets.back().dismissed, nullptr))
            dismissed();
    }

    // The user ends the last chooser still open, with `path` or (nothing) Cancel.
    void answerChooser(std::optional<QString> path)
    {
        for (auto it = choosers.rbegin(); it != choosers.rend(); ++it) {
            if (it->done)
                return std::exchange(it->done, nullptr)(std::move(path));
        }
        ADD_FAILURE() << "no chooser is open";
    }

    // Every alert and sheet shown, one "message: informative text" line each, for failure output.
    QString shown() const
    {
        QString text;
        for (const auto* list : { &alerts, &sheets }) {
            for (const Alert& alert : *list)
                text += alert.message + QStringLiteral(": ") + alert.informativeText + QLatin1Char('\n');
        }
        return text;
    }

    std::vector<Alert> sheets;
    std::vector<Alert> alerts;
    std::vector<Chooser> choosers;

    bool dismissSheetsAtOnce = false;
    std::function<void()> whileAlertIsShown;
    bool answerChoosersAtOnce = true;
    std::optional<QString> nextChoice;

private:
    void sheet(Kind kind, QWidget* window, const QString& message, const QString& informativeText,
        Dismissed dismissed)
    {
        record("alert: " + message.toStdString());
        sheets.push_back({ kind, window, message, informativeText, std::move(dismissed) });
        if (dismissSheetsAtOnce) {
            if (auto done = std::exchange(sheets.back().dismissed, nullptr))
                done();
        }
    }
    void chooser(QWidget* window, bool save, const FileChoice& choice, FileChosen done, QWidget* accessory)
    {
        record(std::string(save ? "dialog: save " : "dialog: open ") + choice.suffix.toStdString());
        choosers.push_back({ window, save, choice, std::move(done), std::shared_ptr<QWidget>(accessory) });
        if (answerChoosersAtOnce)
            answerChooser(nextChoice);
    }
    void record(std::string event)
    {
        if (log_)
            log_->push_back(std::move(event));
    }

    std::vector<std::string>* log_ = nullptr;
};
