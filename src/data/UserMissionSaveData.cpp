/*
 * Holds the ids of opened challenges in memory and moves them to and from a plist. addNewOpen
 * changes only the table, so without a later saveData the id is lost on restart, and loadData
 * drops ids that were not yet saved.
 */
#include "data/UserMissionSaveData.h"

#include <string>

#include "data/RecordMap.h"
#include "engine/base/Value.h"
#include "engine/system/FileUtils.h"

namespace {

using P = _USER_MISSION_SAVE_DATA_PARAM;

std::string logPath() {
    return engine::FileUtils::getInstance()->getWritablePath() + UserMissionSaveData::LOG_FILE;
}

}  // namespace

bool UserMissionSaveData::checkOpenMission(int id) const {
    const P* record = findRecordBy<&P::MISSION_ID>(m_list, id);
    return record && record->opened;
}

void UserMissionSaveData::addNewOpen(int id) {
    // Keeps the ids unique, also when loadData meets the same id twice in the file.
    if (findRecordBy<&P::MISSION_ID>(m_list, id)) return;
    P* record = createParam();
    if (!record) return;
    record->MISSION_ID = id;
    record->opened = true;
    push(record);
}

bool UserMissionSaveData::saveData() const {
    engine::ValueVector opened;
    // Only the ids are written; on loading, addNewOpen sets the opened flag again.
    for (const P* record : m_list)
        opened.emplace_back(record->MISSION_ID);
    engine::ValueMap root;
    root.emplace(LOG_KEY_OPENED, engine::Value(std::move(opened)));
    return engine::FileUtils::getInstance()->writeValueMapToFile(root, logPath());
}

void UserMissionSaveData::loadData() {
    clear();
    const engine::ValueMap root = engine::FileUtils::getInstance()->getValueMapFromFile(logPath());
    const auto found = root.find(LOG_KEY_OPENED);
    if (found == root.end()) return;
    for (const engine::Value& element : found->second.asValueVector()) {
        // Entries that are not numbers are skipped.
        const engine::Value::Type type = element.getType();
        if (type != engine::Value::Type::INTEGER && type != engine::Value::Type::DOUBLE) continue;
        addNewOpen(element.asInt());
    }
}
