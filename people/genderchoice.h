#pragma once

#include <QWidget>

class QRadioButton;

// The pair of radio buttons "男" (preselected) and "女"; the column holds the chosen word.
class GenderChoice : public QWidget
{
    Q_OBJECT
public:
    explicit GenderChoice(QWidget *parent = nullptr);

    QString value() const;
    // "男" when the trimmed text is "男", otherwise "女" (as stored rows are read back).
    void setValue(const QString &text);
    void selectMale();

    QRadioButton *maleButton() const { return m_male; }
    QRadioButton *femaleButton() const { return m_female; }

private:
    QRadioButton *m_male;
    QRadioButton *m_female;
};
