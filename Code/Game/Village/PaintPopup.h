#pragma once
// Popup 12: recolours one building. A preview in the colours being chosen,
// a selector for the part (roof, or walls or banner), a colour table for
// each part the building has, and a pay button with the paint price once
// the choice differs from the building's colours. Paying spends the gold
// once, tells the village the two colours (event 136) and closes. The last
// cell of a table leads to the colour offers while a colour sold there is
// still locked.
#include <memory>

#include "Events/ORVEventListener.h"
#include "UI/MWPopup.h"
#include "kiln/extensions/TableView.h"
#include "kiln/math/Color.h"

class BaseEntity;
class ColorDataSource;
class EntityGraphicalRepresentation;
class MWButton;
class ORVToggle;
namespace kiln {
class Label;
}

class PaintPopup : public MWPopup, public kiln::extension::TableViewDelegate, public ORVEventListener {
public:
    static constexpr int kCellsPerRow = 5;

    static PaintPopup* create(MWScene* scene, BaseEntity* entity, const kiln::Color3B& primary,
                              const kiln::Color3B& secondary);
    // The popup factory's entry: a PaintPopupData with its building.
    static PaintPopup* createFromData(MWScene* scene, PopupData* data);
    ~PaintPopup() override;

    bool init(BaseEntity* entity, const kiln::Color3B& primary, const kiln::Color3B& secondary);
    void SetTouchEnabled(bool enabled) override;

    void scrollViewDidScroll(kiln::extension::ScrollView*) override {}
    void scrollViewDidZoom(kiln::extension::ScrollView*) override {}
    void tableCellTouched(kiln::extension::TableView* table, kiln::extension::TableViewCell* cell,
                          kiln::Vec2 touchInCell) override;
    void tableCellHighlight(kiln::extension::TableView* table, kiln::extension::TableViewCell* cell,
                            kiln::Vec2 touchInCell) override;
    void tableCellUnhighlight(kiln::extension::TableView* table, kiln::extension::TableViewCell* cell,
                              kiln::Vec2 touchInCell) override;
    void RegisterEventTypes() override;
    bool HandleEvent(const ORVEvent* event) override;

    void SelectPrimaryPart();
    void SelectSecondaryPart();
    // The in-app product the add-colour cell offers: 31 when it is offered
    // and enabled, else 32.
    static int ColorOfferId();
    static int GetPaintPrice();

    ColorDataSource* GetPrimarySource() const { return mpPrimaryColours.get(); }
    ColorDataSource* GetSecondarySource() const { return mpSecondaryColours.get(); }
    kiln::extension::TableView* GetPrimaryTable() const { return mpPrimaryTable; }
    kiln::extension::TableView* GetSecondaryTable() const { return mpSecondaryTable; }
    ORVToggle* GetPrimaryToggle() const { return mpPrimaryToggle; }
    ORVToggle* GetSecondaryToggle() const { return mpSecondaryToggle; }
    MWButton* GetPayButton() const { return mpPayButton; }
    MWButton* GetCloseButton() const { return mpCloseButton; }
    EntityGraphicalRepresentation* GetPreview() const { return mpPreview; }
    bool HasPaid() const { return mbPaid; }

private:
    explicit PaintPopup(MWScene* scene);
    kiln::Node* CreatePreviewArea();
    kiln::Node* CreateColorTables();
    kiln::extension::TableView* CreateTable(ColorDataSource* source);
    void SelectPart(bool primary);
    void RefreshPayButton();
    void RecolourPreview();
    void ShowColorOffer();
    void Pay();
    ColorDataSource* SourceOf(kiln::extension::TableView* table) const;

    std::unique_ptr<ColorDataSource> mpPrimaryColours;
    std::unique_ptr<ColorDataSource> mpSecondaryColours;
    BaseEntity* mpEntity = nullptr;
    kiln::Color3B mCurrentPrimary;
    kiln::Color3B mCurrentSecondary;
    // The map slot of the building, told to the village with the colours.
    int miSlotId = -1;
    EntityGraphicalRepresentation* mpPreview = nullptr;
    ORVToggle* mpPrimaryToggle = nullptr;
    ORVToggle* mpSecondaryToggle = nullptr;
    kiln::extension::TableView* mpPrimaryTable = nullptr;
    kiln::extension::TableView* mpSecondaryTable = nullptr;
    MWButton* mpPayButton = nullptr;
    kiln::Label* mpPayLabel = nullptr;
    MWButton* mpCloseButton = nullptr;
    bool mbBuilt = false;
    // Set by the one payment: a second tap while the popup closes pays nothing.
    bool mbPaid = false;
};
