#include "model/ui/ConstantsEditor.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <cmath>
#include <vector>

#include "model/DataSets.h"
#include "model/FixedText.h"
#include "model/IniWriter.h"
#include "model/ModelState.h"
#include "model/ParseReal.h"
#include "model/SetCard.h"
#include "model/ui/SetCardWindow.h"
#include "platform/Platform.h"
#include "platform/qt/Desktop.h"
#include "platform/qt/GuardedClick.h"
#include "platform/qt/Look.h"
#include "platform/qt/Modal.h"

namespace {

struct RowLayout {
    const char* label;
    const char* labelCaption;
    const char* edit;
    double* parameter;
    int decimals;
    int y;
};

// Indexed by the number of the edit box minus 1; the rows stand on the screen by y.
const RowLayout kRows[9] = {
    {"Label1", "v1    ( l )", "Edit1", &v1, 6, 24},
    {"Label2", "v2    ( l )", "Edit2", &v2, 6, 56},
    {"Label3", "k12   (/min)", "Edit3", &k12, 8, 120},
    {"Label4", "k21   (/min)", "Edit4", &k21, 8, 152},
    {"Label5", "k10   (/min)", "Edit5", &k10, 8, 184},
    {"Label6", "k20   (/min)", "Edit6", &k20, 8, 216},
    {"Label7", "v3    ( l )", "Edit7", &v3, 6, 88},
    {"Label8", "k1e   (/min)", "Edit8", &k1e, 8, 248},
    {"Label9", "ke0  (/min)", "Edit9", &ke0, 8, 280},
};

// The order in which the boxes are filled: Edit1, Edit2, Edit5, Edit3, Edit4, Edit6, Edit7,
// Edit8, Edit9.
constexpr int kFillOrder[9] = {0, 1, 4, 2, 3, 5, 6, 7, 8};

// The window, and the column of figures that a Custom set's editor has right of its buttons.
constexpr int kWidth = 427;
constexpr int kHeight = 311;
constexpr int kFiguresX = 392;
constexpr int kFiguresWidth = 270;
constexpr int kWideWidth = kFiguresX + kFiguresWidth + kWidth - 392;

constexpr int kRowX = 8;
constexpr int kEditX = 128;
constexpr int kRowWidth = 121;
constexpr int kRowHeight = 24;

QPushButton* MakeButton(QWidget* parent, const char* name, const char* caption, const char* hint,
                        QStyle::StandardPixmap glyph, int y) {
    QPushButton* button = NewButton(QString::fromUtf8(caption), {288, y, 89, 57}, parent, name,
                                    QString::fromUtf8(hint));
    button->setIcon(parent->style()->standardIcon(glyph));
    return button;
}

}  // namespace

TInt_con::TInt_con(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                          Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint) {
    setObjectName("Int_con");
    setWindowTitle("Integration Constants");
    setFixedSize(kWidth, kHeight);

    for (int i = 0; i < 9; ++i) {
        const RowLayout& layout = kRows[i];
        QLabel* label = NewLabel(QString::fromUtf8(layout.labelCaption),
                                 {kRowX, layout.y, kRowWidth, kRowHeight}, this, layout.label);
        auto* edit = new QLineEdit(this);
        edit->setObjectName(layout.edit);
        edit->setGeometry(kEditX, layout.y, kRowWidth, kRowHeight);
        edit->setAccessibleName(label->text().simplified());
        rows_[i] = {label, edit, layout.parameter, layout.decimals};
    }
    // textEdited, not textChanged: only the user's typing is a change; the editor's own
    // filling of the boxes must not round the parameters to the decimals shown.
    connect(rows_[0].edit, &QLineEdit::textEdited, this, &TInt_con::Edit1Change);
    connect(rows_[1].edit, &QLineEdit::textEdited, this, &TInt_con::Edit2Change);
    connect(rows_[2].edit, &QLineEdit::textEdited, this, &TInt_con::Edit3Change);
    connect(rows_[3].edit, &QLineEdit::textEdited, this, &TInt_con::Edit4Change);
    connect(rows_[4].edit, &QLineEdit::textEdited, this, &TInt_con::Edit5Change);
    connect(rows_[5].edit, &QLineEdit::textEdited, this, &TInt_con::Edit6Change);
    connect(rows_[6].edit, &QLineEdit::textEdited, this, &TInt_con::Edit7Change);
    connect(rows_[7].edit, &QLineEdit::textEdited, this, &TInt_con::Edit8Change);
    connect(rows_[8].edit, &QLineEdit::textEdited, this, &TInt_con::Edit9Change);

    Save = MakeButton(this, "Save", "S&ave", "saves this data set", QStyle::SP_DialogYesButton, 88);
    Save->setDefault(true);  // Enter in a box presses it
    ConnectGuarded(Save, [this] { SaveClick(); });
    // The editor closes after a save, a cancelled or failed one too.
    connect(Save, &QPushButton::clicked, this, [this] { done(kYesResult); });
    Exit1 =
        MakeButton(this, "Exit1", "&Close", "Exits this window", QStyle::SP_DialogCloseButton, 152);
    // Not the default, but a focused Close takes Enter itself, as a focused button does.
    Exit1->setAutoDefault(true);
    ConnectGuarded(Exit1, [this] { Exit1Click(); });

    // Tab order: the boxes from top to bottom, then the buttons.
    QWidget* previous = nullptr;
    for (int y : {24, 56, 88, 120, 152, 184, 216, 248, 280}) {
        for (const Row& row : rows_) {
            if (row.edit->y() == y) {
                if (previous != nullptr) {
                    setTabOrder(previous, row.edit);
                }
                previous = row.edit;
            }
        }
    }
    figures_ = NewLabel("", {kFiguresX, 24, kFiguresWidth, kHeight - 24 - 8}, this, "Figures");
    figures_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    figures_->setWordWrap(true);
    figures_->setTextFormat(Qt::RichText);
    figures_->setAccessibleName("Figures of these values");
    figures_->hide();

    setTabOrder(previous, Save);
    setTabOrder(Save, Exit1);
    HelpOnF1(this, "custom");
    FitToFont(this, 13);
}

TInt_con::~TInt_con() = default;

void TInt_con::Show_constants() {
    for (int index : kFillOrder) {
        const Row& row = rows_[index];
        row.edit->setText(QString::fromStdString(FixedText(*row.parameter, 10, row.decimals)));
    }
    const bool custom = dataset == kCustom;
    for (const Row& row : rows_) {
        row.edit->setReadOnly(!custom);
    }
    Save->setVisible(custom);
    // A Custom set's editor grows to the right for its figures; every control stays in place.
    const double grown = figures_->x() / static_cast<double>(kFiguresX);
    setFixedWidth(static_cast<int>(std::lround((custom ? kWideWidth : kWidth) * grown)));
    figures_->setVisible(custom);
    ShowFigures();
    rows_[0].edit->setFocus();
    CentreOnScreen(this);
    ShowModal(*this);
}

void TInt_con::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    CentreOnScreen(this);  // again, now that the window frame is known
}

void TInt_con::StoreText(int row) {
    double value = 0;
    if (ParseReal(rows_[row].edit->text().toStdString(), value)) {
        *rows_[row].parameter = value;
        ShowFigures();
        RefreshSetCard();
    }
}

void TInt_con::ShowFigures() {
    if (dataset != kCustom) {
        return;
    }
    // The model the values give once the editor closes: the effect site follows v3.
    TModelState model = modelState;
    model.effect_on = v3 > 0 ? 1 : 0;
    QString html = "<b>Figures of these values</b><table cellspacing=\"0\" cellpadding=\"1\">";
    const std::vector<CardLine> lines = SetCardLines(model, dataset);
    for (const CardLine& line : lines) {
        if (line.name.starts_with("Half-life") || line.name.starts_with("Plasma") ||
            line.name.starts_with("Volume") || line.name.starts_with("Effect-site")) {
            html += "<tr><td>" + QString::fromStdString(line.name).toHtmlEscaped() +
                    "&nbsp;</td><td align=\"right\">" +
                    QString::fromStdString(line.value).toHtmlEscaped() + "</td><td>&nbsp;" +
                    QString::fromStdString(line.unit).toHtmlEscaped() + "</td></tr>";
        }
    }
    html += "</table>";
    const std::string warning = StepWarning(FastestRate(model));
    if (!warning.empty()) {
        html += "<p style=\"color:#a00000\">" + QString::fromStdString(warning).toHtmlEscaped() +
                "</p>";
    }
    figures_->setText(html);
}

void TInt_con::Edit1Change() {
    StoreText(0);
}
void TInt_con::Edit2Change() {
    StoreText(1);
}
void TInt_con::Edit3Change() {
    StoreText(2);
}
void TInt_con::Edit4Change() {
    StoreText(3);
}
void TInt_con::Edit5Change() {
    StoreText(4);
}
void TInt_con::Edit6Change() {
    StoreText(5);
}
void TInt_con::Edit7Change() {
    StoreText(6);
}
void TInt_con::Edit8Change() {
    StoreText(7);
}
void TInt_con::Edit9Change() {
    StoreText(8);
}

void TInt_con::SaveClick() {
    if (dataset != kCustom) {
        return;
    }
    const FileChoice choice =
        platform().SaveFileDialog({kIniFilter, kIniSaveTitle, kIniDefaultName});
    if (choice.ok) {
        SaveIniFile(choice.name);  // reports its own failure
    }
}

void TInt_con::Exit1Click() {
    close();
    SetEffectSiteByV3();
}

void TInt_con::done(int result) {
    QDialog::done(result);
    SetEffectSiteByV3();
}

void TInt_con::SetEffectSiteByV3() {
    effect_on = v3 > 0 ? 1 : 0;
}
