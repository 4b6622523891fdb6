package com.tessurik.plovendraskium;

/**
 * The host's main class. The library calls its static methods for the
 * cross-promotion button and the home-screen popup, and on the back key of the
 * splash and home screens; each hands back the instance (the library ignores it).
 *
 * Run as a program it is the desktop JVM host: it loads the library, starts the
 * rendering thread and drives frames without a display (see DesktopHost).
 */
public class plovendraskium {
    private static final plovendraskium INSTANCE = new plovendraskium();

    public static plovendraskium showMore() {
        HostRecord.record("showMore", "the more-games button is shown");
        return INSTANCE;
    }

    public static plovendraskium hideMore() {
        HostRecord.record("hideMore", "the more-games button is hidden");
        return INSTANCE;
    }

    public static plovendraskium mainScreenTrue() {
        HostRecord.record("mainScreenTrue", "the home screen is showing");
        return INSTANCE;
    }

    public static plovendraskium mainScreenFalse() {
        HostRecord.record("mainScreenFalse", "a screen other than home is showing");
        return INSTANCE;
    }

    public static plovendraskium getInstance() {
        HostRecord.record("getInstance",
                "back key: a phone asks whether to leave the game (Leave or Keep playing); the desktop keeps it open");
        return INSTANCE;
    }

    public static void main(String[] args) throws Exception {
        System.exit(DesktopHost.run(args));
    }
}
