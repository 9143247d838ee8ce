/*
 * Supplies the display names that the tournament panel copies into its records at the start of
 * each round. A name's place in the table is also its player's identity: the panel finds the
 * player's own record by that index, deals out random draws in table order and settles equal
 * scores by it. Including the header matters here, since its extern declaration gives this const
 * array the external linkage that other files need to use it.
 */
#include "tournament/player_names.hpp"

namespace tournament {

// Reordering changes which player gets which draws in a seeded run, and who wins a tie: "Amara
// Okafor" at index 0 ranks above any other entry with the same score. "You" must stay last, at
// index 249 (kYouIndex), right after "97spinner" at 248. When adding or removing a name, change
// kPlayerCount to match: too many entries do not compile, while too few compile and leave empty
// names at the end, with "You" no longer at kYouIndex. The views point at string literals, which
// live as long as the program.
const std::array<std::string_view, kPlayerCount> nameOfPlayer = {
    "Amara Okafor", "Lars Eriksen", "Priya Nair", "Kenji Sato", "Sofia Marques", "Mateo Rojas", "Ingrid Halvorsen",
    "Tariq Haddad", "Chloe Martin", "Dmitri Volkov", "Aisha Bello", "Finn Brennan", "Yuki Tanaka", "Lucia Ferrari",
    "Omar Farouk", "Hana Novak", "Kofi Mensah", "Elena Petrova", "Ravi Menon", "Nadia Benali", "Jonas Weber",
    "Carmen Ortiz", "Mikko Virtanen", "Zara Ahmed", "Tomas Horvat", "Leila Karimi", "Diego Alvarez", "Freya Lund",
    "Emeka Obi", "Anya Kowalski", "Daichi Mori", "Isabel Cruz", "Sven Dahl", "Fatima Rahman", "Paolo Greco",
    "Ayla Demir", "Niko Papadakis", "Rosa Jimenez", "Arjun Mehta", "Greta Fischer", "Malik Jonsson", "Ines Moreau",
    "Bao Tran", "Olga Sokolova", "Kwame Asante", "Marta Silva", "Rafael Duarte", "Signe Berg", "Tendai Moyo",
    "Lina Haddou", "jackpot", "cherrybomb", "lucky", "velvet", "maverick", "comet", "pixel", "tornado", "mango",
    "hazelnut", "rocket", "wildcard", "sapphire", "marble", "thunder", "pepper", "nebula", "falcon", "bingo",
    "zigzag", "goldfish", "banjo", "cobalt", "lantern", "moonbeam", "pretzel", "quasar", "raccoon", "saffron",
    "tiger", "umbrella", "vortex", "walrus", "yodel", "zephyr", "acorn", "blizzard", "cactus", "dynamo", "ember",
    "fiesta", "gizmo", "harbor", "igloo", "jigsaw", "kiwi", "lollipop", "meteor", "nugget", "orbit", "paprika",
    "quokka", "ribbon", "sprocket", "truffle", "ukulele", "voyager", "whisker", "xylophone", "yeti", "zeppelin",
    "avalanche", "biscuit", "cinnamon", "domino", "eclipse", "firefly", "gumdrop", "hurricane", "iceberg",
    "jellybean", "karma", "limelight", "mystic", "nomad", "oasis", "pinball", "quicksilver", "rainbow",
    "starlight", "tumbleweed", "unicorn", "vanilla", "wombat", "xenon", "yonder", "zodiac", "breezy", "clover",
    "dazzle", "emerald", "flamingo", "glimmer", "hotshot", "inkwell", "jubilee", "kestrel", "mojito", "noodle",
    "pancake", "popcorn", "tangerine", "1spinner", "2spinner", "3spinner", "4spinner", "5spinner", "6spinner",
    "7spinner", "8spinner", "9spinner", "10spinner", "11spinner", "12spinner", "13spinner", "14spinner",
    "15spinner", "16spinner", "17spinner", "18spinner", "19spinner", "20spinner", "21spinner", "22spinner",
    "23spinner", "24spinner", "25spinner", "26spinner", "27spinner", "28spinner", "29spinner", "30spinner",
    "31spinner", "32spinner", "33spinner", "34spinner", "35spinner", "36spinner", "37spinner", "38spinner",
    "39spinner", "40spinner", "41spinner", "42spinner", "43spinner", "44spinner", "45spinner", "46spinner",
    "47spinner", "48spinner", "49spinner", "50spinner", "51spinner", "52spinner", "53spinner", "54spinner",
    "55spinner", "56spinner", "57spinner", "58spinner", "59spinner", "60spinner", "61spinner", "62spinner",
    "63spinner", "64spinner", "65spinner", "66spinner", "67spinner", "68spinner", "69spinner", "70spinner",
    "71spinner", "72spinner", "73spinner", "74spinner", "75spinner", "76spinner", "77spinner", "78spinner",
    "79spinner", "80spinner", "81spinner", "82spinner", "83spinner", "84spinner", "85spinner", "86spinner",
    "87spinner", "88spinner", "89spinner", "90spinner", "91spinner", "92spinner", "93spinner", "94spinner",
    "95spinner", "96spinner", "97spinner",
    "You",
};

} // namespace tournament
