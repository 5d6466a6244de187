/*
 * Checks the patch catalogue and the key name tables. patches() builds ten new, unstored Patch
 * records on each call and writes nothing to the realm. Every catalogue name has exactly one
 * description. The twelve key names run from A to G#, each with its Off and On image name at the
 * same index.
 */
#include "model/PatchesManager.h"

#include "model/KeyNames.h"

#include <gtest/gtest.h>
#include <set>

namespace morvella {
namespace {

TEST(PatchesManager, PatchesAreFreshUnstoredRecordsWithEqualContents) {
    PatchesManager catalogue;
    const auto writesBefore = catalogue.realm->committedWriteCount();
    const auto first = catalogue.patches();
    const auto second = catalogue.patches();
    ASSERT_EQ(first.size(), 10u);
    for (std::size_t i = 0; i < first.size(); ++i) {
        // Two calls give distinct objects with equal contents.
        EXPECT_NE(first[i], second[i]);
        EXPECT_FALSE(first[i]->isStored());
        EXPECT_EQ(first[i]->name.get(), second[i]->name.get());
        EXPECT_EQ(first[i]->topBarImage.get(), second[i]->topBarImage.get());
        EXPECT_FALSE(first[i]->marbleSelectedImage.get().empty());
    }
    EXPECT_EQ(catalogue.realm->committedWriteCount(), writesBefore);
    EXPECT_TRUE(catalogue.realm->objects<Patch>().empty());
}

TEST(PatchesManager, EveryPatchHasOneDescription) {
    PatchesManager catalogue;
    EXPECT_EQ(catalogue.descriptionFor("Dellisk"), "Cool \u2022 Brisk \u2022 Icy");
    for (const auto& name : catalogue.names) {
        int pairs = 0;
        for (const auto& description : catalogue.descriptions)
            pairs += description.first == name;
        EXPECT_EQ(pairs, 1) << name;
    }
}

TEST(KeyNames, TwelveDistinctKeysFromAWithTheirImageNames) {
    std::set<std::string_view> distinct(keyNames.begin(), keyNames.end());
    EXPECT_EQ(distinct.size(), 12u);
    EXPECT_EQ(keyNames.front(), "A");
    EXPECT_EQ(keyNames.back(), "G#");
    for (std::size_t i = 0; i < keyNames.size(); ++i) {
        EXPECT_EQ(keyOffImageNames[i], std::string(keyNames[i]) + "_Off");
        EXPECT_EQ(keyOnImageNames[i], std::string(keyNames[i]) + "_On");
    }
}

} // namespace
} // namespace morvella
