/*
 * Shows a person's photo and keeps two paths apart: the row's own and one newly chosen. Loading,
 * choosing and clearing each change these paths and then call showFile(), so the picture follows
 * the path that would be stored.
 */
#include "photobox.h"
#include "picture.h"

#include <QFileDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

PhotoBox::PhotoBox(const QString &caption, QWidget *parent) : QGroupBox(caption, parent)
{
    setObjectName(QStringLiteral("photoBox"));
    m_picture = new QLabel(QStringLiteral("无"), this);
    m_picture->setObjectName(QStringLiteral("photo"));
    m_picture->setAlignment(Qt::AlignCenter);
    m_picture->setFixedSize(150, 180);
    m_picture->setFrameShape(QFrame::StyledPanel);
    m_choose = new QPushButton(QStringLiteral("选择照片"), this);
    m_choose->setObjectName(QStringLiteral("btnChoosePhoto"));
    m_clear = new QPushButton(QStringLiteral("清空照片"), this);
    m_clear->setObjectName(QStringLiteral("btnClearPhoto"));
    for (QPushButton *b : {m_choose, m_clear})
        b->setAutoDefault(false);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(m_choose);
    buttons->addWidget(m_clear);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_picture, 0, Qt::AlignHCenter);
    layout->addLayout(buttons);
    layout->addStretch();

    connect(m_choose, &QPushButton::clicked, this, [this] {
        const QString path = QFileDialog::getOpenFileName(this, QStringLiteral("选择照片"), QString(),
                                                          QStringLiteral("图片文件 (*.jpg *.jpeg *.bmp *.png *.gif);;所有文件 (*)"));
        // A cancelled dialog returns an empty path, which must not replace an earlier choice.
        if (!path.isEmpty())
            choose(path);
    });
    connect(m_clear, &QPushButton::clicked, this, &PhotoBox::clearPhoto);
}

// An empty path or a file that cannot be shown ends in the "无" label.
void PhotoBox::showFile(const QString &path)
{
    m_showsPicture = Picture::show(m_picture, path);
    if (!m_showsPicture)
        m_picture->setText(QStringLiteral("无"));
}

// With b.jpg pending, loading a row with a.jpg still shows b.jpg.
void PhotoBox::setRowPath(const QString &path)
{
    m_rowPath = path;
    showFile(m_pending.value_or(path));
}

void PhotoBox::choose(const QString &path)
{
    m_pending = path.trimmed();
    showFile(*m_pending);
}

// Both paths have to go: dropping only the pending one would bring the row's old photo back.
void PhotoBox::clearPhoto()
{
    m_rowPath.clear();
    m_pending.reset();
    showFile(QString());
}
