/*
 * Drives the controller's static music and sound functions against small scenes and checks two
 * views of the outcome: which sources sound now, and which starts and stops the recording device
 * heard. Track i, the entity Audio/Music followed by i and the clip TrackClip(i) belong together,
 * so an index passed in can be followed to the event that comes out. Music runs on one current
 * track plus an overlay that hands the earlier track back, while the two looping noises run on
 * request counters. The closing test needs no scene: it reads the shipped template and ties ids to
 * clips.
 */
#include "game/audio/music_controller.h"

#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "engine/settings/settings_store.h"
#include "game/audio/audio_scene_fixture.h"
#include "game/audio/boss_music.h"
#include "game/frontend/main_menu_buttons.h"

namespace tw::game {
namespace {

using MusicControllerTest = AudioSceneTest;
using Playing = std::vector<int>;

TEST_F(MusicControllerTest, FirstControllerStartsTheLevelTrackAndStoresBothChoices) {
  WriteScene("Level", {Controller()});
  Load("Level");
  Step();
  EXPECT_EQ(PlayingTracks(), Playing{0});
  EXPECT_TRUE(MusicController::PlayMusic());
  EXPECT_TRUE(MusicController::PlaySFX());
  EXPECT_EQ(SettingsStore::GetInt("PlayMusic", -1), 1);
  EXPECT_EQ(SettingsStore::GetInt("PlaySFX", -1), 1);
  EXPECT_TRUE(Find("Audio").IsPersistent());
  // Its sources wake after it; the wait for them must not show up as a failed play.
  EXPECT_TRUE(_errors.empty()) << _errors.front();
}

TEST_F(MusicControllerTest, AFirstSceneThatPicksItsTrackAtItsStartPlaysOnlyThatTrack) {
  // As the main menu is laid out: the controller first, the menu picking its track at its start.
  TypeRegistry::Add<MainMenuButtons>();
  WriteScene("Menu", {Controller(), {{"name", "Menu"}, {"behaviours", {{{"type", "MainMenuButtons"}}}}}});
  Load("Menu");
  Step();
  EXPECT_EQ(PlayingTracks(), Playing{static_cast<int>(MusicTrack::Menu)});
  // PlayingTracks would read the same had track 0 begun and then been cut off by the menu.
  // Counting its starts and stops shows it never began, so the controller must hold its first
  // track back until the menu has picked its own.
  EXPECT_EQ(Starts(TrackClip(0)), 0);
  EXPECT_EQ(Stops(TrackClip(0)), 0);
  EXPECT_TRUE(_errors.empty()) << _errors.front();
}

TEST_F(MusicControllerTest, ChangingToTheCurrentTrackDoesNotRestartIt) {
  StartWithController();
  MusicController::ChangeMusic(0);
  EXPECT_EQ(Starts(TrackClip(0)), 1);
  EXPECT_EQ(Stops(TrackClip(0)), 0);

  MusicController::ChangeMusic(1);
  EXPECT_EQ(PlayingTracks(), Playing{1});
  EXPECT_EQ(Stops(TrackClip(0)), 1);
  MusicController::ChangeMusic(1);
  EXPECT_EQ(Starts(TrackClip(1)), 1);
}

TEST_F(MusicControllerTest, WithMusicOffAChangeOnlyRecordsTheTrackThatPlaysFromItsStartWhenSwitchedOn) {
  StartWithController();
  MusicController::SetPlayMusic(false);
  EXPECT_EQ(SettingsStore::GetInt("PlayMusic", -1), 0);
  EXPECT_EQ(PlayingTracks(), Playing{});

  MusicController::ChangeMusic(2);
  MusicController::ChangeMusic(3);
  EXPECT_EQ(Live().CurrentMusic(), 3);
  EXPECT_EQ(PlayingTracks(), Playing{});
  EXPECT_EQ(Starts(TrackClip(2)) + Starts(TrackClip(3)), 0);

  MusicController::SetPlayMusic(true);
  EXPECT_EQ(PlayingTracks(), Playing{3});
  EXPECT_EQ(Starts(TrackClip(3)), 1);
  EXPECT_EQ(SettingsStore::GetInt("PlayMusic", -1), 1);
}

TEST_F(MusicControllerTest, StoredMusicOffOnFirstStartPlaysNothingUntilSwitchedOn) {
  // The choice has to be in the store before the scene loads, because the controller takes it up
  // as it starts. Nothing is stored for effects, and a missing choice counts as on.
  SettingsStore::SetInt("PlayMusic", 0);
  StartWithController();
  Step();
  EXPECT_FALSE(MusicController::PlayMusic());
  EXPECT_TRUE(MusicController::PlaySFX());
  EXPECT_EQ(_device.History().size(), 0u);
  EXPECT_EQ(SettingsStore::GetInt("PlayMusic", -1), 0);

  MusicController::ChangeMusic(1);
  MusicController::SetPlayMusic(true);
  EXPECT_EQ(PlayingTracks(), Playing{1});
}

TEST_F(MusicControllerTest, AStoredValueOtherThanOneReadsAsOff) {
  SettingsStore::SetInt("PlaySFX", 2);
  StartWithController();
  EXPECT_FALSE(MusicController::PlaySFX());
  EXPECT_EQ(SettingsStore::GetInt("PlaySFX", -1), 2);  // nothing changed, so nothing was written
}

TEST_F(MusicControllerTest, TwoBossesHoldTheOverlayAndThePreBossTrackReturnsAfterTheLast) {
  StartWithController();
  // Leaving track 0 first makes the return at the end telling: a controller that fell back to the
  // level track instead of remembering the one before the bosses would show 0, not 1.
  MusicController::ChangeMusic(1);
  Entity& first = SpawnBoss("BossA");
  // BossMusic counts its boss in its first tick, so adding the behaviour alone changes nothing and
  // the step is needed before the overlay sounds.
  Step();
  EXPECT_EQ(PlayingTracks(), Playing{4});
  Entity& second = SpawnBoss("BossB");
  Step();
  EXPECT_EQ(Starts(TrackClip(4)), 1) << "a second boss must not restart the boss track";

  // No step follows either Destroy, so the count must drop within the call: 2 to 1 keeps the
  // overlay, 1 to 0 ends it.
  first.Destroy();
  EXPECT_EQ(PlayingTracks(), Playing{4});
  second.Destroy();
  EXPECT_EQ(PlayingTracks(), Playing{1});
  EXPECT_FALSE(Live().Overlay());
}

TEST_F(MusicControllerTest, ABossThatWasNeverCountedLeavesTheCountAlone) {
  StartWithController();
  // Destroyed before its first tick, with no boss alive: the count stays at 0, so the next
  // boss starts the overlay.
  SpawnBoss("Early").Destroy();
  Step();
  EXPECT_EQ(PlayingTracks(), Playing{0});
  // Had the early boss taken the count to -1, this one would only bring it back to 0 and the boss
  // track would stay silent.
  Entity& boss = SpawnBoss("Boss");
  Step();
  EXPECT_EQ(PlayingTracks(), Playing{4});

  // And with one alive: it must not end the living boss's music.
  SpawnBoss("Stillborn").Destroy();
  EXPECT_EQ(PlayingTracks(), Playing{4});
  boss.Destroy();
  EXPECT_EQ(PlayingTracks(), Playing{0});
}

TEST_F(MusicControllerTest, StoryPageDuringTheBossOverlayHandsBackThePreBossTrack) {
  StartWithController();
  Entity& first = SpawnBoss("BossA");
  Entity& second = SpawnBoss("BossB");
  Step();
  ASSERT_EQ(PlayingTracks(), Playing{4});

  // An overlay laid over another replaces it without touching the track to hand back. That stays
  // 0, noted when the boss track began; were it 4, closing the page would bring the boss track up
  // again.
  MusicController::OverlayMusic(5);  // the story page opens
  EXPECT_EQ(PlayingTracks(), Playing{5});
  MusicController::EndOverlayMusic(5);  // and closes, though both bosses live
  EXPECT_EQ(PlayingTracks(), Playing{0});
  EXPECT_FALSE(Live().Overlay());

  first.Destroy();  // one still lives: the boss overlay starts again
  EXPECT_EQ(PlayingTracks(), Playing{4});
  Entity& third = SpawnBoss("BossC");  // arriving during it: no restart
  Step();
  // The first start came with the two bosses, the second when BossA died after the story page
  // closed. BossC only raises the count from 1 to 2.
  EXPECT_EQ(Starts(TrackClip(4)), 2);
  second.Destroy();
  EXPECT_EQ(PlayingTracks(), Playing{4});
  third.Destroy();
  EXPECT_EQ(PlayingTracks(), Playing{0});
  EXPECT_FALSE(Live().Overlay());
}

TEST_F(MusicControllerTest, EndingAnOverlayThatIsNotCurrentChangesNothing) {
  StartWithController();
  MusicController::OverlayMusic(5);
  // An end names the overlay it belongs to. Track 4 is not the one sounding, so this call is
  // ignored and cannot cut off another caller's overlay.
  MusicController::EndOverlayMusic(4);
  EXPECT_EQ(PlayingTracks(), Playing{5});
  EXPECT_TRUE(Live().Overlay());
  MusicController::EndOverlayMusic(5);
  EXPECT_EQ(PlayingTracks(), Playing{0});
}

TEST_F(MusicControllerTest, APlainChangeReplacesTheOverlaySoALaterOneHandsBackTheRightTrack) {
  StartWithController();
  Entity& boss = SpawnBoss("Boss");
  Step();
  // A plain change drops the overlay together with the track it would have handed back. The boss's
  // end further down then finds no overlay of its own, and track 1 plays on instead of the old
  // track 0.
  MusicController::ChangeMusic(3);  // the level is lost while the boss lives
  EXPECT_EQ(PlayingTracks(), Playing{3});
  EXPECT_FALSE(Live().Overlay());
  MusicController::ChangeMusic(1);  // back to the main menu; the boss goes with its scene
  boss.Destroy();
  EXPECT_EQ(PlayingTracks(), Playing{1});

  MusicController::OverlayMusic(5);  // the story page in the main menu
  MusicController::EndOverlayMusic(5);
  EXPECT_EQ(PlayingTracks(), Playing{1}) << "closing the story page must bring back the menu track";
}

// Describes one looping noise so that the same tests can run on both. The controller's functions
// are static, so plain function pointers can hold them; source is the entity path to listen at and
// clip the name under which starts are counted.
struct NoiseCase {
  const char* name;
  void (*start)();
  void (*stop)();
  const char* source;
  const char* clip;
};

class NoiseTest : public AudioSceneTest, public ::testing::WithParamInterface<NoiseCase> {};

TEST_P(NoiseTest, StartsWithTheFirstRequestAndStopsWithTheLast) {
  const NoiseCase& noise = GetParam();
  StartWithController();
  // Three requests bring the counter to 3 but start the clip once. The stops then take it to 2, 1
  // and 0, and only the last one silences the source.
  for (int i = 0; i < 3; ++i) noise.start();
  EXPECT_TRUE(SourceAt(noise.source).IsPlaying());
  EXPECT_EQ(Starts(noise.clip), 1);
  noise.stop();
  noise.stop();
  EXPECT_TRUE(SourceAt(noise.source).IsPlaying());
  noise.stop();
  EXPECT_FALSE(SourceAt(noise.source).IsPlaying());

  noise.stop();  // one stop too many never takes the count below 0
  noise.start();
  EXPECT_TRUE(SourceAt(noise.source).IsPlaying());
}

TEST_P(NoiseTest, AStartWhilePausedIsCountedAndSoundsOnResume) {
  const NoiseCase& noise = GetParam();
  StartWithController();
  noise.start();
  MusicController::PauseSfx();
  EXPECT_FALSE(SourceAt(noise.source).IsPlaying());
  // The counter goes from 1 to 2 while the source stays silent, so resuming goes by the counter
  // and both stops are needed afterwards.
  noise.start();
  EXPECT_FALSE(SourceAt(noise.source).IsPlaying());

  MusicController::ResumeSfx();
  EXPECT_TRUE(SourceAt(noise.source).IsPlaying());
  noise.stop();
  EXPECT_TRUE(SourceAt(noise.source).IsPlaying()) << "both requests were counted";
  noise.stop();
  EXPECT_FALSE(SourceAt(noise.source).IsPlaying());
}

TEST_P(NoiseTest, AStartWhileEffectsAreOffIsNotCounted) {
  const NoiseCase& noise = GetParam();
  StartWithController();
  // The counter runs 0 after the refused start, 1 after the accepted one, 0 after the first stop,
  // still 0 after the second and 1 after the final start.
  MusicController::SetPlaySFX(false);
  noise.start();
  EXPECT_FALSE(SourceAt(noise.source).IsPlaying());
  MusicController::SetPlaySFX(true);
  noise.start();
  EXPECT_TRUE(SourceAt(noise.source).IsPlaying());
  // The uncounted request's stop takes the newer one away.
  noise.stop();
  EXPECT_FALSE(SourceAt(noise.source).IsPlaying());
  noise.stop();
  noise.start();
  EXPECT_TRUE(SourceAt(noise.source).IsPlaying());
}

INSTANTIATE_TEST_SUITE_P(BothNoises, NoiseTest,
                         ::testing::Values(NoiseCase{"Electric", MusicController::StartElectric,
                                                     MusicController::StopElectric, "Audio/Electric", "sfx/electric"},
                                           NoiseCase{"Solar", MusicController::StartSolar, MusicController::StopSolar,
                                                     "Audio/Solar", "sfx/solar"}),
                         [](const ::testing::TestParamInfo<NoiseCase>& info) { return std::string(info.param.name); });

TEST_F(MusicControllerTest, ResumeDoesNotRestartANoiseThatAlreadySounds) {
  StartWithController();
  MusicController::StartSolar();
  MusicController::ResumeSfx();  // the first start of the waves resumes without a pause
  EXPECT_EQ(Starts("sfx/solar"), 1);
  EXPECT_EQ(Stops("sfx/solar"), 0);
}

TEST_F(MusicControllerTest, SwitchingEffectsOffEndsTheNoisesAndStoresZero) {
  StartWithController();
  MusicController::StartElectric();
  MusicController::StartSolar();
  MusicController::StartSolar();
  MusicController::PauseSfx();
  MusicController::ResumeSfx();
  MusicController::SetPlaySFX(false);
  EXPECT_FALSE(SourceAt("Audio/Electric").IsPlaying());
  EXPECT_FALSE(SourceAt("Audio/Solar").IsPlaying());
  // Electric stood at 1 and Solar at 2. Both drop to 0 outright rather than by matching stops,
  // which is why switching effects on again further down finds no request to bring back.
  EXPECT_EQ(Live().ElectricNoiseCounter(), 0);
  EXPECT_EQ(Live().SolarNoiseCounter(), 0);
  EXPECT_EQ(SettingsStore::GetInt("PlaySFX", -1), 0);

  MusicController::PlaySound(0);
  MusicController::PlayEffect(0);
  EXPECT_EQ(Starts(SoundClip(0)) + Starts(EffectClip(0)), 0);

  MusicController::SetPlaySFX(true);
  EXPECT_EQ(SettingsStore::GetInt("PlaySFX", -1), 1);
  EXPECT_FALSE(SourceAt("Audio/Solar").IsPlaying()) << "switching on does not bring the noises back";
  EXPECT_EQ(PlayingTracks(), Playing{0}) << "the music is a choice of its own";
}

TEST_F(MusicControllerTest, SoundsRestartTheirSourceWhileEffectsLayerAtTheOriginOncePerTick) {
  StartWithController();
  MusicController::PlaySound(3);
  MusicController::PlaySound(3);
  EXPECT_EQ(Starts(SoundClip(3)), 2);
  EXPECT_EQ(Stops(SoundClip(3)), 1) << "one source a sound: a repeat restarts it";

  MusicController::PauseSfx();  // pausing holds only the noises
  MusicController::PlayEffect(1);
  // Dropped, because effect 1 has already started in this tick. The limit is kept per effect, so
  // effect 2 still sounds, and the next step lifts it for effect 1.
  MusicController::PlayEffect(1);
  MusicController::PlayEffect(2);
  EXPECT_EQ(Starts(EffectClip(1)), 1) << "copies of one effect in one tick would only add up to one louder sound";
  EXPECT_EQ(Starts(EffectClip(2)), 1);
  Step();
  MusicController::PlayEffect(1);
  int sounding = 0;
  for (const AudioEvent& event : _device.History()) {
    if (event.kind != AudioEvent::Kind::Start || event.clip != EffectClip(1)) continue;
    ++sounding;
    // An assertion that ends the test is needed, since reading through an empty optional below
    // would be undefined.
    ASSERT_TRUE(event.position.has_value());
    EXPECT_EQ(event.position->x, 0);
    EXPECT_EQ(event.position->y, 0);
  }
  EXPECT_EQ(sounding, 2);
  EXPECT_EQ(Stops(EffectClip(1)), 0);
}

TEST_F(MusicControllerTest, AnIndexTheDataLacksIsLoggedAndChangesNothing) {
  StartWithController();
  // The data holds 6 tracks, 8 sounds and 4 effects, so 6, 8 and 4 are each the first index past
  // the end, and -1 covers the other side.
  MusicController::ChangeMusic(6);
  MusicController::OverlayMusic(-1);
  MusicController::PlaySound(8);
  MusicController::PlayEffect(4);
  EXPECT_EQ(PlayingTracks(), Playing{0});
  EXPECT_EQ(Live().CurrentMusic(), 0);
  EXPECT_FALSE(Live().Overlay());
  ASSERT_EQ(_errors.size(), 4u);
  EXPECT_EQ(_errors[0], "MusicController: ChangeMusic(6): no such track; the level data gives 6 (_music)");
  EXPECT_EQ(_errors[2], "MusicController: PlaySound(8): no such sound; the level data gives 8 (_sounds)");
}

TEST_F(MusicControllerTest, WithoutAControllerEverythingIsSilentButThePausedFlag) {
  WriteScene("Empty", {});
  Load("Empty");
  MusicController::SetPlayMusic(true);
  MusicController::SetPlaySFX(true);
  EXPECT_FALSE(MusicController::PlayMusic());
  EXPECT_FALSE(MusicController::PlaySFX());
  MusicController::ChangeMusic(1);
  MusicController::PlaySound(0);
  MusicController::StartElectric();
  EXPECT_EQ(_device.History().size(), 0u);
  EXPECT_FALSE(SettingsStore::HasKey("PlayMusic"));

  // The paused flag does not depend on a controller instance, so it can be set, cleared by
  // resuming and cleared by EndSfx without one.
  MusicController::PauseSfx();
  EXPECT_TRUE(MusicController::Paused());
  MusicController::ResumeSfx();
  EXPECT_FALSE(MusicController::Paused());
  MusicController::PauseSfx();
  MusicController::EndSfx();
  EXPECT_FALSE(MusicController::Paused());
}

TEST_F(MusicControllerTest, ASecondSceneWithItsOwnControllerKeepsTheFirstAndTheMusicPlaysOn) {
  WriteScene("Menu", {Controller(), {{"name", "Title"}}});
  WriteScene("Level", {Controller(), {{"name", "Board"}}});
  Load("Menu");
  Step();
  MusicController* first = MusicController::Instance();
  MusicController::ChangeMusic(1);
  _device.ClearHistory();

  Load("Level");
  Step();
  EXPECT_EQ(MusicController::Instance(), first);
  EXPECT_EQ(_scene->FindBehaviours<MusicController>().size(), 1u) << "the newcomer destroys its own entity";
  EXPECT_EQ(_scene->Find("Title"), nullptr);
  EXPECT_NE(_scene->Find("Board"), nullptr);
  EXPECT_EQ(PlayingTracks(), Playing{1});
  EXPECT_EQ(_device.History().size(), 0u) << "no stop and no restart across the change";

  MusicController::ChangeMusic(0);
  EXPECT_EQ(PlayingTracks(), Playing{0});
}

// A scene picks the clip of a track (a level its theme) with its own copy of the controller, which
// hands it to the first controller as it goes.
TEST_F(MusicControllerTest, ALaterScenesControllerChoosesTheClipEachTrackPlays) {
  AddClip("music/theme", 30);
  // Makes the usual controller with Music0's clip swapped. Controller() builds fresh JSON on each
  // call and the loop takes children by non-const reference, so the edit reaches this scene's copy
  // and no other.
  auto withTheme = [] {
    nlohmann::json audio = Controller();
    for (nlohmann::json& child : audio["children"]) {
      if (child["name"] == "Music0") child["behaviours"][0]["_clip"] = "music/theme";
    }
    return audio;
  };
  WriteScene("Menu", {Controller()});
  WriteScene("Reef", {withTheme()});
  WriteScene("Harbour", {Controller()});
  Load("Menu");
  Step();
  MusicController::ChangeMusic(1);
  _device.ClearHistory();

  Load("Reef");  // as the level select leaves: the menu track plays on
  Step();
  EXPECT_EQ(_device.History().size(), 0u);
  // Track 0 was silent when Reef's copy arrived, so its new clip was taken over without an event
  // and is first heard here.
  MusicController::ChangeMusic(0);
  EXPECT_EQ(Starts("music/theme"), 1);
  EXPECT_EQ(Starts(TrackClip(0)), 0);

  // Straight from one level to the next, the sounding level track starts over with the new clip.
  Load("Harbour");
  Step();
  EXPECT_EQ(Stops("music/theme"), 1);
  EXPECT_EQ(Starts(TrackClip(0)), 1);
  EXPECT_EQ(PlayingTracks(), Playing{0});
  Load("Harbour");  // the same clip again: nothing stops
  Step();
  EXPECT_EQ(Stops(TrackClip(0)), 0);
  EXPECT_TRUE(_errors.empty()) << _errors[0];
}

}  // namespace
}  // namespace tw::game

namespace tw::game {
namespace {

// The named ids and the shipped data must agree on what each index plays: a track or sound put in
// the wrong place in the data would play at the wrong moment with no error anywhere.
TEST(MusicControllerIds, TheShippedControllerHoldsWhatEachIdStandsFor) {
  // A file that cannot be opened gives the parser nothing to read, and it then throws, so a wrong
  // data folder fails the test instead of passing it.
  const nlohmann::json audio = nlohmann::json::parse(std::ifstream(std::string(TIDEWATCH_SHIPPED_DATA_DIR) + "/templates/"
                                                                                                             "Audio.json"));
  const nlohmann::json& controller = audio["behaviours"][0];
  // "Audio/Sounds/Sell" -> the clip of that entity's AudioSource.
  auto clipAt = [&](const std::string& path) {
    const nlohmann::json* entity = &audio;
    std::istringstream names(path);
    std::string name;
    std::getline(names, name, '/');  // the template's own root
    while (std::getline(names, name, '/')) {
      for (const nlohmann::json& child : (*entity)["children"]) {
        // The range was bound before entity moves, so the loop finishes the old level's siblings
        // and the next name searches the new one.
        if (child["name"] == name) entity = &child;
      }
    }
    return (*entity)["behaviours"][0]["_clip"].get<std::string>();
  };
  auto track = [&](MusicTrack id) { return clipAt(controller["_music"][static_cast<int>(id)]); };
  auto sound = [&](InterfaceSound id) { return clipAt(controller["_sounds"][static_cast<int>(id)]); };
  // Effects list clip names directly, with no entity in between, while tracks and sounds list
  // paths that clipAt must resolve.
  auto effect = [&](OneShotEffect id) { return controller["_effects"][static_cast<int>(id)].get<std::string>(); };

  EXPECT_EQ(track(MusicTrack::Level), "music/level");
  EXPECT_EQ(track(MusicTrack::Menu), "music/menu");
  EXPECT_EQ(track(MusicTrack::LevelPassed), "music/victory");
  EXPECT_EQ(track(MusicTrack::LevelLost), "music/defeat");
  EXPECT_EQ(track(MusicTrack::Boss), "music/boss");
  EXPECT_EQ(track(MusicTrack::Story), "music/story");
  EXPECT_EQ(sound(InterfaceSound::Open), "sfx/open");
  EXPECT_EQ(sound(InterfaceSound::Close), "sfx/close");
  EXPECT_EQ(sound(InterfaceSound::TowerPlacedOrRemoved), "sfx/place");
  EXPECT_EQ(sound(InterfaceSound::BaseHit), "sfx/hit");
  EXPECT_EQ(sound(InterfaceSound::BaseLastPoint), "sfx/last_hit");
  EXPECT_EQ(sound(InterfaceSound::TripleSpeedOn), "sfx/speed_up");
  EXPECT_EQ(sound(InterfaceSound::TowerSold), "sfx/sell");
  EXPECT_EQ(sound(InterfaceSound::TowerUpgraded), "sfx/upgrade");
  EXPECT_EQ(effect(OneShotEffect::HarpoonLaunched), "sfx/harpoon");
  EXPECT_EQ(effect(OneShotEffect::FishKilled), "sfx/fish_death");
  EXPECT_EQ(effect(OneShotEffect::HatchStarts), "sfx/hatch_start");
  EXPECT_EQ(effect(OneShotEffect::HatchLands), "sfx/hatch_land");
  // The lines above look only at the indices they name. Comparing lengths also catches an extra
  // entry at the end of a list, or an id added without its data.
  EXPECT_EQ(controller["_music"].size(), static_cast<std::size_t>(CountOf<MusicTrack>()));
  EXPECT_EQ(controller["_sounds"].size(), static_cast<std::size_t>(CountOf<InterfaceSound>()));
  EXPECT_EQ(controller["_effects"].size(), static_cast<std::size_t>(CountOf<OneShotEffect>()));
}

}  // namespace
}  // namespace tw::game
