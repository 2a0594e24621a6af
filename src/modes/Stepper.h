#pragma once

#include <QWidget>

class QToolButton;

// Two stacked arrow buttons that step an integer value between a minimum and a maximum. Only a
// click on an arrow reports (`clicked`); setting the value in code stays silent, so a stepper can
// mirror a value set elsewhere without feeding it back.
class Stepper : public QWidget {
    Q_OBJECT
public:
    explicit Stepper(QWidget* parent = nullptr);

    int value() const { return value_; }
    // Held within the range.
    void setValue(int value);
    int minimum() const { return minimum_; }
    int maximum() const { return maximum_; }
    // A maximum below the minimum is raised to it; the value is held within the new range.
    void setRange(int minimum, int maximum);
    int singleStep() const { return singleStep_; }
    // Steps below 1 count as 1.
    void setSingleStep(int step);

    // What the arrows do, as if clicked.
    void stepUp();
    void stepDown();

    // Names the arrows for assistive technology after the value they step.
    void setLabel(const QString& label);

    QToolButton* upButton() const { return up_; }
    QToolButton* downButton() const { return down_; }

    QSize sizeHint() const override;

signals:
    // An arrow was clicked; `value` is the value after the step.
    void clicked(int value);

protected:
    void changeEvent(QEvent* event) override;

private:
    void step(long long delta);
    void updateButtons();

    QToolButton* up_ = nullptr;
    QToolButton* down_ = nullptr;
    int value_ = 0;
    int minimum_ = 0;
    int maximum_ = 100;
    int singleStep_ = 1;
};
