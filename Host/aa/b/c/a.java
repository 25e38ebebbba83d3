package aa.b.c;

/**
 * The desktop stand-in of the Android host class: every host method the game calls, with the
 * argument types the game passes. Each call is recorded ({@link StandIn#callLog}); the answers and
 * host messages are those a host gives.
 */
public final class a {
    private a() {}

    /** The configuration JSON: the text of the stand-in's configuration file. */
    public static String getLocalConfig() {
        StandIn.record("getLocalConfig");
        return StandIn.readLocalConfig();
    }

    public static void showNativeMoreGame() {
        StandIn.record("showNativeMoreGame");
    }

    public static void showPrivacyAgreement() {
        StandIn.record("showPrivacyAgreement");
    }

    /** Ends the application when zolvex.host.exit is "true"; otherwise only recorded. */
    public static void gameExit() {
        StandIn.record("gameExit");
        if ("true".equals(System.getProperty("zolvex.host.exit"))) {
            System.out.flush();
            System.exit(0);
        }
    }

    public static void showRealNameAuthPanel(String unused) {
        StandIn.record("showRealNameAuthPanel", unused);
    }

    public static void vibrateToTime(int milliseconds) {
        StandIn.record("vibrateToTime", milliseconds);
    }

    public static void jumpToHp() {
        StandIn.record("jumpToHp");
    }

    public static void eventLevel(int level, String status) {
        StandIn.record("eventLevel", level, status);
    }

    public static void eventLevel(int level, String status, String gameName) {
        StandIn.record("eventLevel", level, status, gameName);
    }

    public static void eventWithName(String name) {
        StandIn.record("eventWithName", name);
    }

    public static void eventWithNameAndstringValue(String name, String value) {
        StandIn.record("eventWithNameAndstringValue", name, value);
    }

    public static void eventWithNameAndIntValue(String name, float value) {
        StandIn.record("eventWithNameAndIntValue", name, value);
    }

    public static void eventWithNameAndJsonValue(String name, String jsonValue) {
        StandIn.record("eventWithNameAndJsonValue", name, jsonValue);
    }

    public static void showBanner(String adParameJson) {
        StandIn.record("showBanner", adParameJson);
    }

    public static void hideBanner(String unused) {
        StandIn.record("hideBanner", unused);
    }

    public static void showInterstitial() {
        StandIn.record("showInterstitial");
    }

    /**
     * Plays a rewarded video: the outcome comes back a little later, from a thread of the host, as
     * the host message rewardVideoAdCallBack {"code": 1 on success or 0, "msg": text}, unless the
     * outcome is "none" (see {@link StandIn#videoResult} and {@link StandIn#videoDelayMillis}).
     */
    public static void showVideo() {
        StandIn.record("showVideo");
        String result = StandIn.videoResult();
        if ("none".equals(result)) return;
        boolean success = !"fail".equals(result);
        String message = "{\"code\":" + (success ? 1 : 0) + ",\"msg\":\"" + (success ? "reward video completed" : "reward video failed") + "\"}";
        StandIn.sendMessageLater(StandIn.MESSAGE_OBJECT, "rewardVideoAdCallBack", message, StandIn.videoDelayMillis());
    }

    public static void showNativeIcon(String adParameJson) {
        StandIn.record("showNativeIcon", adParameJson);
    }

    public static void hideNativeIcon() {
        StandIn.record("hideNativeIcon");
    }

    public static void showFullScreenVideo() {
        StandIn.record("showFullScreenVideo");
    }
}
