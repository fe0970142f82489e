#include "wiring.h"

#include "analysis/frmanalysis.h"
#include "dialog/frmdialog.h"
#include "graph/frmgraf.h"
#include "graph/frmpargraf.h"
#include "model/designmodel.h"
#include "scheme/frmpar.h"
#include "windowplacement.h"

namespace app
{

namespace
{
// The main dialog's close sequence: the other windows first, the range window last of the
// graph's two, since only this sequence may unload it.
void CloseWindows()
{
    ParRef::unload();
    ParGrafRef::get()->Tag = QStringLiteral("Unload");
    GrafRef::unload();
    ParGrafRef::unload();
    AnalysisRef::unload();
}
} // namespace

void WireWindows(model::DesignModel &model)
{
    DialogRef::setMaker([&model] {
        auto *dialog = new frmDialog(model);
        FollowDialogSize(dialog);
        return dialog;
    });
    GrafRef::setMaker([&model] { return new frmGraf(model); });
    ParGrafRef::setMaker([&model] { return new frmParGraf(model); });
    ParRef::setMaker([&model] { return new frmPar(model); });
    AnalysisRef::setMaker([&model] {
        auto *analysis = new frmAnalysis(model);
        analysis->KeepClear = &WindowsBesideAnalysis;
        return analysis;
    });

    model.setDialogInputsSource([]() -> std::optional<model::DialogInputs> {
        if (const frmDialog *dialog = MainDialog())
            return dialog->inputs();
        return std::nullopt;
    });

    using model::DesignModel;
    QObject::connect(&model, &DesignModel::valuesRequested, &model, [] { ParRef::get()->Show(); });
    QObject::connect(&model, &DesignModel::plotRequested, &model, [] { GrafRef::get()->Show(); });
    QObject::connect(&model, &DesignModel::rangeWindowRequested, &model, [] { SetACHButton_Click(); });
    QObject::connect(&model, &DesignModel::analysisRequested, &model,
                     [] { AnalysisRef::get()->OpenCurrent(); });
    QObject::connect(&model, &DesignModel::closeWindowsRequested, &model, [] { CloseWindows(); });
    QObject::connect(&model, &DesignModel::recalculationRequested, &model, [] {
        if (frmDialog *dialog = MainDialog())
            dialog->sub_Raschet();
    });
    QObject::connect(&model, &DesignModel::placementRequested, &model, &Place);
}

} // namespace app
