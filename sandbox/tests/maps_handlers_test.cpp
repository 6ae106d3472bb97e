#include "sandbox/tests/sandbox_test_client.h"

#include <gtest/gtest.h>

namespace sandbox_maps_tests {

using Json = nlohmann::ordered_json;
using MapsReply = vando::sandbox::SandboxCallReply;

class MapsHandlersTest : public vando::sandbox::SandboxAdminTest {};

TEST_F(MapsHandlersTest, SuggestionsResolveToTheirPlace)
{
    const MapsReply suggestions = call("GET", "/maps/autocomplete?input=westl%20nair");
    ASSERT_EQ(suggestions.status, 200);
    ASSERT_EQ(suggestions.body["data"].size(), 1u);
    const Json first = suggestions.body["data"][0];
    EXPECT_EQ(first["description"], "Westlands Road, Westlands, Nairobi, Kenya");

    // By the suggestion's place id, or by its text, the same point.
    for (const Json &ask : {Json{{"place_id", first["place_id"]}}, Json{{"address", first["description"]}}}) {
        const MapsReply place = call("POST", "/maps/geocode", ask);
        ASSERT_EQ(place.status, 200) << ask.dump();
        EXPECT_NEAR(place.body["data"]["location"]["lat"].get<double>(), -1.2675, 1e-4);
        EXPECT_NEAR(place.body["data"]["location"]["lng"].get<double>(), 36.8111, 1e-4);
        EXPECT_EQ(place.body["data"]["formatted_address"], first["description"]);
    }
    EXPECT_TRUE(call("GET", "/maps/autocomplete?input=").body["data"].empty());
    EXPECT_LE(call("GET", "/maps/autocomplete?input=a").body["data"].size(), 5u);
}

TEST_F(MapsHandlersTest, AnUnknownPlaceIsAnAnswerWithoutALocation)
{
    struct Case {
        const char *path;
        Json body;
        int status;
        bool located;
    };
    const Case cases[] = {
        {"/maps/geocode", {{"address", "Atlantis harbour"}}, 200, false},
        {"/maps/geocode", {{"place_id", "nowhere"}}, 200, false},
        {"/maps/geocode", Json::object(), 422, false},
        {"/maps/reverse-geocode", {{"lat", 0.0}, {"lng", 0.0}}, 200, false},
        {"/maps/reverse-geocode", {{"lat", "north"}, {"lng", 1}}, 422, false},
        {"/maps/reverse-geocode", {{"lat", 95.0}, {"lng", 1}}, 422, false},
        {"/maps/reverse-geocode", {{"lat", -0.31}, {"lng", 36.07}}, 200, true},
    };
    for (const Case &c : cases) {
        const MapsReply r = call("POST", QString::fromLatin1(c.path), c.body);
        EXPECT_EQ(r.status, c.status) << c.path << " " << c.body.dump();
        if (c.status == 200) {
            EXPECT_EQ(r.body["data"].contains("formatted_address"), c.located) << c.path << " " << c.body.dump();
        }
    }
    // A point keeps its own coordinates and takes the nearest known address.
    const Json nakuru = call("POST", "/maps/reverse-geocode", {{"lat", -0.31}, {"lng", 36.07}}).body["data"];
    EXPECT_EQ(nakuru["formatted_address"], "Kenyatta Avenue, Nakuru, Kenya");
    EXPECT_EQ(nakuru["location"]["lat"], -0.31);
}

} // namespace sandbox_maps_tests
