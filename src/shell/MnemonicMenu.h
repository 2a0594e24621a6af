#pragma once

#include <QHash>
#include <QMenu>

// A menu whose items keep their titles exactly as written (the window and the modes find them by
// title) and still answer Alt-letter keys: a title can be given a second text that marks its
// letter with "&", which the menu draws and answers in place of the title.
class MnemonicMenu : public QMenu {
    Q_OBJECT
public:
    MnemonicMenu(const QString& title, QWidget* parent = nullptr);

    // Items titled `title` are drawn as `marked` ("Create Report..." as "&Create Report...").
    void setMarkedText(const QString& title, const QString& marked);
    // What an item is drawn as: its marked text, else its own.
    QString markedText(const QAction* item) const;

protected:
    void initStyleOption(QStyleOptionMenuItem* option, const QAction* action) const override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    QHash<QString, QString> m_marked;
};
