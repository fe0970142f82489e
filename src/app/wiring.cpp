#include "wiring.h"

#include "analysis/frmanalysis.h"
#include "dialog/frmdialog.h"
#include "graph/frmgraf.h"
#include "graph/frmpargraf.h"
#include "model/designmodel.h"
#include "platform/twips.h"
#include "scheme/frmpar.h"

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
    DialogRef::setMaker([&model] { return new frmDialog(model); });
    GrafRef::setMaker([&model] { return new frmGraf(model); });
    ParGrafRef::setMaker([&model] { return new frmParGraf(model); });
    ParRef::setMaker([&model] { return new frmPar(model); });
    AnalysisRef::setMaker([&model] {
        auto *analysis = new frmAnalysis(model);
        analysis->KeepClear = [] {
            std::vector<QRect> windows;
            if (frmDialog *dialog = MainDialog(); dialog && dialog->isVisible())
                windows.push_back(placement::Outer(dialog));
            if (ParGrafRef::loaded() && ParGrafRef::get()->isVisible())
                windows.push_back(placement::Outer(ParGrafRef::get()));
            return windows;
        };
        return analysis;
    });

    model.setDialogLink({[]() -> QWidget * { return MainDialog(); }, [] { return MainDialog()->inputs(); },
                         [] { return MainDialog()->sub_Raschet(); }});

    using model::DesignModel;
    QObject::connect(&model, &DesignModel::valuesRequested, &model, [] { ParRef::get()->Show(); });
    QObject::connect(&model, &DesignModel::plotRequested, &model, [] { GrafRef::get()->Show(); });
    QObject::connect(&model, &DesignModel::rangeWindowRequested, &model, [] { SetACHButton_Click(); });
    QObject::connect(&model, &DesignModel::analysisRequested, &model,
                     [] { AnalysisRef::get()->OpenCurrent(); });
    QObject::connect(&model, &DesignModel::closeWindowsRequested, &model, [] { CloseWindows(); });
}

} // namespace app
