/*
 * Registers the station's five component types and gives each a load-time check. The registration
 * lists tie names to members and methods, and the checks use Requirements to follow the references
 * between gun, trigger, target, level and pipe end. A failed check throws the loader's error, so
 * the lines after a passed requirement may rely on it. Only in a template can a required reference
 * come back null, which is why results are tested before being followed.
 */
#include "finale/level_controller.h"
#include "finale/medium_pos.h"
#include "finale/medium_state_obj_script.h"
#include "finale/object_pool_cube.h"
#include "finale/scene_requirements.h"
#include "finale/vacuum_end_pos.h"
#include "platform/registry.h"
#include "platform/ui_image.h"
#include "platform/ui_slider.h"
#include "platform/ui_text.h"

namespace sawline {

namespace {

// The two animator parameter kinds the checks ask for; needParameter words them as "bool" and
// "float" in its messages.
constexpr auto kBool = AnimatorParameterType::boolean;
constexpr auto kFloat = AnimatorParameterType::number;

// Checks the station gun: its template, target, highlight, muzzles and the pipe end it works with.
// The highlight's Animator is looked at only when the reference is set, since need returns null
// for a template that leaves it open.
void checkObjectPoolCube(const ObjectPoolCube& gun, const SceneCheck& ctx) {
    Requirements req(gun, ctx);
    req.need(gun.bulletPrefab, "bulletPrefab",
             "the cube template shot when no stored cube is left");
    // Written as a negated comparison so that a NaN force is refused along with zero and negative
    // values.
    if (!(gun.bulletForce > 0.0f)) req.fail("bulletForce", "must be above 0");
    req.need(gun.openedObj, "openedObj", "the target whose children are the hidden pieces");
    if (Object* h = req.need(gun.highlightObj, "highlightObj", "the highlight around the target"))
        req.needParameter(*h, "highlightObj", "animPlay", kBool);
    // The empty field name marks a requirement on the gun's own object rather than on a reference.
    req.needParameter(gun.object(), "", "shoot", kBool);
    // Both ends are included, so with kTopGunNumber at 4 the list needs five set entries, 0 to 4.
    // A template may leave the whole list empty, but a partly filled one fails.
    req.needEntries(gun.firePoints, "firePoints", 0, VacuumEndPos::kTopGunNumber,
                    "a muzzle for every gun number");
    req.needWith<VacuumEndPos>(gun.vacuumEnd, "vacuumEnd", "the vacuum pipe end", "VacuumEndPos");
}

// Checks the trigger's own references and then its place in the hierarchy, because the
// LevelController is found through the parent and not through a field.
void checkMediumPos(const MediumPos& pos, const SceneCheck& ctx) {
    Requirements req(pos, ctx);
    req.need(pos.pipe, "pipe", "the station's vacuum pipe");
    req.need(pos.mediumStateText, "mediumStateText", "the stored-cube count text");
    req.needWith<ObjectPoolCube>(pos.gunObj, "gunObj", "the station gun", "ObjectPoolCube");
    req.need(pos.Sliders, "Sliders", "the station's meter group");
    // The runner reads the station's LevelController on the trigger's parent.
    const Object* parent = pos.object().parent();
    // A template without a parent gets one only when it is placed, so the parent rule is skipped
    // here. A template object that does have a parent is still held to it.
    if (req.inTemplate() && !parent) return;
    if (!parent || !parent->get<LevelController>())
        req.fail("", "the station trigger \"" + pos.object().path() +
                         "\" must be a child of the object carrying the LevelController");
}

// Checks the slider, text and image that show the target's progress; openedValue is a registered
// field but has no requirement.
void checkMediumStateObjScript(const MediumStateObjScript& target, const SceneCheck& ctx) {
    Requirements req(target, ctx);
    req.need(target.mediumStateSlider, "mediumStateSlider", "the pieces-revealed slider");
    req.need(target.percentText, "percentText", "the percentage text");
    req.need(target.fillValue, "fillValue", "the slider's fill image");
}

// Checks the entries that vacuumStarValue selects, then walks down from the chosen gun to the two
// animated objects below it. Each step uses what the one before has proved, so the order matters.
void checkLevelController(const LevelController& lc, const SceneCheck& ctx) {
    Requirements req(lc, ctx);
    int v = lc.vacuumStarValue;
    // Must come before the list checks: needEntries skips negative indexes, so a negative value
    // would pass there and then turn into a huge index in the cast below.
    if (v < 0) req.fail("vacuumStarValue", "must be 0 (the normal gun) or above (the mini gun)");
    // First and last are the same index, so just the selected entry is required. With
    // vacuumStarValue 1, entry 1 must be set while entry 0 may stay empty.
    req.needEntries(lc.vacuumStart, "vacuumStart", v, v, "the station gun of vacuumStarValue");
    req.needEntries(lc.vacuum, "vacuum", v, v, "the vacuum model of vacuumStarValue");
    req.need(lc.treasureChest, "treasureChest", "the chest shown after a completed target");
    // Only a template gets here with an empty list, as needEntries fails one in a scene. Past this
    // line entry v exists and is set, so the gun pointer below is not null.
    if (lc.vacuumStart.empty()) return;
    const Object* gun = lc.vacuumStart[static_cast<std::size_t>(v)].get();
    if (!gun->get<ObjectPoolCube>())
        req.fail("vacuumStart", "the station gun \"" + gun->path() + "\" has no ObjectPoolCube");
    // The first child of the gun and the first child of that child are found by position, so
    // reordering the children in the scene changes which objects must carry the "shoot" parameter.
    const Object* model = gun->child(0);
    const Object* inner = model ? model->child(0) : nullptr;
    if (!model || !inner)
        req.fail("vacuumStart", "the station gun \"" + gun->path() +
                                    "\" needs a first child with a first child of its own, both "
                                    "animated by \"shoot\"");
    req.needParameter(*model, "vacuumStart", "shoot", kBool);
    req.needParameter(*inner, "vacuumStart", "shoot", kBool);
    // Index 0 is in range because the list is not empty, but the entry itself may be unset when
    // another gun is selected, so it is tested first. The "speed" parameter is asked of entry 0
    // whatever vacuumStarValue is.
    if (lc.isFeminine && lc.vacuumStart[0])
        req.needParameter(*lc.vacuumStart[0], "vacuumStart", "speed", kFloat);
}

// Checks the pipe end and the unlock chain from the starting gun level up to the top one.
void checkVacuumEndPos(const VacuumEndPos& end, const SceneCheck& ctx) {
    Requirements req(end, ctx);
    constexpr int top = VacuumEndPos::kTopGunNumber;
    // Comes first because gunNumber is the lower bound of both list checks below. A value above
    // the top would make their loops run zero times and accept an empty list.
    if (end.gunNumber < 0 || end.gunNumber > top)
        req.fail("gunNumber", "must be a gun level from 0 to 4");
    req.need(end.pipeTransform, "pipeTransform", "the parking point of arriving cubes");
    if (Object* pipe = req.need(end.pipeObj, "pipeObj", "the vacuum pipe"))
        req.needParameter(*pipe, "pipeObj", "start", kBool);
    req.needWith<ObjectPoolCube>(end.gunObjbreakable, "gunObjbreakable", "the station gun",
                                 "ObjectPoolCube");
    // Levels below the start are not required, since Unlock only moves upward. With gunNumber 2,
    // entries 2, 3 and 4 must be set, and 0 and 1 may be empty.
    req.needEntries(end.gunSliders, "gunSliders", end.gunNumber, top, "a gun meter");
    // Goes over the whole list, so a meter below the starting level may be missing but, if set,
    // must still carry a Slider.
    for (const auto& meter : end.gunSliders) {
        if (meter && !meter->get<Slider>())
            req.fail("gunSliders", "the gun meter \"" + meter->path() + "\" has no Slider");
    }
    req.needEntries(end.guns, "guns", end.gunNumber, top, "a gun model");
    req.need(end.gunSliderText, "gunSliderText", "the gun meter's percentage text");
    req.need(end.miniGunSliderText, "miniGunSliderText", "the mini-gun meter's percentage text");
    req.need(end.fillValue, "fillValue", "the gun meter's fill image");
    req.need(end.miniGunFillValue, "miniGunFillValue", "the mini-gun meter's fill image");
    req.need(end.levelText, "levelText", "the label hidden at the first unlock");
    req.need(end.upgradePartical, "upgradePartical", "the unlock flash");
}

}  // namespace

// Each string is the name a type, member or method is registered under and is separate from the
// C++ identifier, so renaming a member does not rename its entry.
void registerStation(Registry& r) {
    // The check asks nothing of firePoint, bulletPool, cupStand, normalGunObj or miniGunObj, so
    // code that follows them cannot count on their being set.
    r.add<ObjectPoolCube>("ObjectPoolCube")
        .field("firePoint", &ObjectPoolCube::firePoint)
        .field("bulletPrefab", &ObjectPoolCube::bulletPrefab)
        .field("bulletForce", &ObjectPoolCube::bulletForce)
        .field("fireRate", &ObjectPoolCube::fireRate)
        .field("range", &ObjectPoolCube::range)
        .field("bulletPool", &ObjectPoolCube::bulletPool)
        .field("fireBool", &ObjectPoolCube::fireBool)
        .field("animationSpeed", &ObjectPoolCube::animationSpeed)
        .field("openedObj", &ObjectPoolCube::openedObj)
        .field("highlightObj", &ObjectPoolCube::highlightObj)
        .field("isFire", &ObjectPoolCube::isFire)
        .field("cupStand", &ObjectPoolCube::cupStand)
        .field("isMedium", &ObjectPoolCube::isMedium)
        .field("normalGunObj", &ObjectPoolCube::normalGunObj)
        .field("miniGunObj", &ObjectPoolCube::miniGunObj)
        .field("firePoints", &ObjectPoolCube::firePoints)
        .field("vacuumEnd", &ObjectPoolCube::vacuumEnd)
        .op("Shoot", &ObjectPoolCube::Shoot)
        .op("FireAnimationEvent", &ObjectPoolCube::FireAnimationEvent)
        .op("ChangeFireRate", &ObjectPoolCube::ChangeFireRate)
        .op("ChangeRange", &ObjectPoolCube::ChangeRange)
        .check(&checkObjectPoolCube);
    // Sliders keeps its capital letter because the registered name matches the member exactly.
    r.add<MediumPos>("MediumPos")
        .field("pipe", &MediumPos::pipe)
        .field("mediumStateText", &MediumPos::mediumStateText)
        .field("gunObj", &MediumPos::gunObj)
        .field("Sliders", &MediumPos::Sliders)
        .check(&checkMediumPos);
    r.add<MediumStateObjScript>("MediumStateObjScript")
        .field("mediumStateSlider", &MediumStateObjScript::mediumStateSlider)
        .field("openedValue", &MediumStateObjScript::openedValue)
        .field("percentText", &MediumStateObjScript::percentText)
        .field("fillValue", &MediumStateObjScript::fillValue)
        .check(&checkMediumStateObjScript);
    // pipeEndTransform, pipeObJ and player are registered but not covered by the check, so setting
    // them is left to the scene.
    r.add<LevelController>("LevelController")
        .field("pipeEndTransform", &LevelController::pipeEndTransform)
        .field("vacuum", &LevelController::vacuum)
        .field("vacuumStart", &LevelController::vacuumStart)
        .field("isMove", &LevelController::isMove)
        .field("pipeObJ", &LevelController::pipeObJ)
        .field("vacuumXvalue", &LevelController::vacuumXvalue)
        .field("vacuumYvalue", &LevelController::vacuumYvalue)
        .field("areAllActive", &LevelController::areAllActive)
        .field("treasureChest", &LevelController::treasureChest)
        .field("vacuumStarValue", &LevelController::vacuumStarValue)
        .field("player", &LevelController::player)
        .field("soHardValue", &LevelController::soHardValue)
        .field("isFeminine", &LevelController::isFeminine)
        .op("VacuumCleanerEffect", &LevelController::VacuumCleanerEffect)
        .check(&checkLevelController);
    // minigunsliderObj, miniGunSlider and normalGun have no requirement; RaiseMeter accordingly
    // tests miniGunSlider before using it. The static instance is not registered, as onCreate sets
    // it.
    r.add<VacuumEndPos>("VacuumEndPos")
        .field("pipeTransform", &VacuumEndPos::pipeTransform)
        .field("pipeObj", &VacuumEndPos::pipeObj)
        .field("gunObjbreakable", &VacuumEndPos::gunObjbreakable)
        .field("minigunsliderObj", &VacuumEndPos::minigunsliderObj)
        .field("gunSliders", &VacuumEndPos::gunSliders)
        .field("guns", &VacuumEndPos::guns)
        .field("miniGunSlider", &VacuumEndPos::miniGunSlider)
        .field("gunSliderText", &VacuumEndPos::gunSliderText)
        .field("miniGunSliderText", &VacuumEndPos::miniGunSliderText)
        .field("fillValue", &VacuumEndPos::fillValue)
        .field("miniGunFillValue", &VacuumEndPos::miniGunFillValue)
        .field("levelText", &VacuumEndPos::levelText)
        .field("normalGun", &VacuumEndPos::normalGun)
        .field("upgradePartical", &VacuumEndPos::upgradePartical)
        .field("gunNumber", &VacuumEndPos::gunNumber)
        .check(&checkVacuumEndPos);
}

}  // namespace sawline
